#include "wordtext.h"

namespace {

// Common English words with a bias towards the vocabulary of interviews; frequent short
// words appear several times so the word lengths follow ordinary prose.
const char *const wordList =
        "the the the the of of of and and and to to to a a a in in in that that is is was was it it "
        "for for on on with with as as I I I we we you you they they he she be be have have had "
        "not not but but at at by from this this or or one all all were were there there what what "
        "when when so so if if about about out up up more more some some very very just just like "
        "really really think think know know felt feel people people time time work work family "
        "school community trust trusted doubt hope because because then then first after before "
        "always never often sometimes usually morning evening together alone friends neighbours "
        "children parents teacher manager doctor nurse office village city market river house "
        "money job jobs health care support help helped change changed changes decision decided "
        "difficult easy important different same small large early late long short better worse "
        "talk talked asked told said remember remembered believe believed worried happy angry "
        "afraid proud tired busy quiet loud clear simple strange usual new old young local public "
        "private meeting meetings question questions answer answers problem problems reason "
        "reasons experience experiences story stories moment years months weeks days week year "
        "local council service services train bus road car walk walked moved stayed left came "
        "went saw heard found made took gave kept started stopped tried wanted needed used";

} // namespace

WordText::WordText(quint32 seed)
    : m_random(seed)
    , m_words(QString::fromLatin1(wordList).split(QLatin1Char(' '), Qt::SkipEmptyParts))
{
}

QString WordText::word()
{
    return m_words.at(int(m_random.bounded(quint32(m_words.size()))));
}

QString WordText::phrase(int minWords, int maxWords)
{
    const int count = minWords + int(m_random.bounded(quint32(maxWords - minWords + 1)));
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(word());
    QString text = parts.join(QLatin1Char(' '));
    text[0] = text.at(0).toUpper();
    return text;
}

QString WordText::sentence()
{
    static const QString ends = QStringLiteral("....!?");
    const int count = 4 + int(m_random.bounded(22u));
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += (i > 3 && m_random.bounded(9u) == 0) ? QStringLiteral(", ") : QStringLiteral(" ");
        text += word();
    }
    text[0] = text.at(0).toUpper();
    text += ends.at(int(m_random.bounded(quint32(ends.size()))));
    return text;
}

QString WordText::paragraphs(int characters)
{
    QString text;
    text.reserve(characters + 256);
    int sentencesInParagraph = 0;
    while (text.size() < characters) {
        if (!text.isEmpty())
            text += sentencesInParagraph == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
        text += sentence();
        ++sentencesInParagraph;
        if (sentencesInParagraph >= 3 + int(m_random.bounded(6u)))
            sentencesInParagraph = 0;
    }
    return text;
}

QString WordText::text(int characters, int paragraphCharacters)
{
    QString text;
    text.reserve(characters + 256);
    int paragraphStart = 0;
    while (text.size() < characters) {
        if (!text.isEmpty()) {
            const bool breaks = paragraphCharacters > 0 && text.size() - paragraphStart >= paragraphCharacters;
            text += breaks ? QStringLiteral("\n") : QStringLiteral(" ");
            if (breaks)
                paragraphStart = text.size();
        }
        text += sentence();
    }
    return text;
}
