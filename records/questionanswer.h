#pragma once

#include "imodel.h"

#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QSharedDataPointer>

class TextCipher;

enum class QuestionAnswerField {
    AnswerId = 257,
    QuestionId,
    SourceId,
    Author,
    Answer,
    Timestamp,
};

// The markup an answer may carry: an opening or closing body tag (attributes and line
// breaks included, up to the first '>') or one of the bold, italic and underline tags.
// Written with a lazy quantifier and a class that spans line breaks, so it means the same
// to any QRegularExpression built from it without options.
extern const QString answerTagPattern;

class QuestionAnswerData;

// The text of one source for one question, in its stored form: a pre-wrap HTML body whose
// only markup is the body tag and <b>, <i>, <u>. Highlights and memos count in text
// positions (the text with every tag removed); the record converts between those and
// stored positions (indexes into the stored string) through its tag map. A record may also
// stand for an excerpt of an answer, remembering where in the full answer it begins.
class QuestionAnswer : public IModel<int, QuestionAnswerField>
{
    Q_GADGET
    Q_PROPERTY(int answerId READ answerId WRITE setAnswerId)
    Q_PROPERTY(int questionId READ questionId WRITE setQuestionId)
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(QString answer READ answer WRITE setAnswer)
    Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp)
    Q_PROPERTY(int offset READ offset FINAL)
    Q_PROPERTY(QString question READ question)
    Q_PROPERTY(QString sourceTitle READ sourceTitle)

public:
    // Stored position of each tag -> the tag's full text.
    using TagMap = QMap<int, QString>;

    QuestionAnswer();
    QuestionAnswer(const QuestionAnswer &other);
    // The part of other between the stored positions from and to (clipped like a
    // substring); its offset is other's plus from.
    QuestionAnswer(const QuestionAnswer &other, int from, int to);
    // Deciphers the answer with the given cipher, or through the open project without one.
    QuestionAnswer(const QSqlRecord &row, const QString &queryId, const TextCipher *cipher = nullptr);
    QuestionAnswer &operator=(const QuestionAnswer &other);
    ~QuestionAnswer() override;

    int id() const override { return answerId(); }
    // Refuses (false) a record whose stored text could not be deciphered, and a text the
    // open project fails to encipher: either would replace the stored answer with nothing.
    bool doSaveModel(QSqlDatabase db = QSqlDatabase()) override;
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int answerId() const;
    void setAnswerId(int value);
    int questionId() const;
    void setQuestionId(int value);
    int sourceId() const;
    void setSourceId(int value);
    QString author() const;
    void setAuthor(const QString &value);
    QString answer() const;
    // Normalises the line breaks first; a changed answer rebuilds the tag map.
    void setAnswer(const QString &value);
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime &value);
    // Stored position in the full answer at which this record's text begins.
    int offset() const;

    // Read from a row whose stored text did not decipher: the answer reads as empty, and
    // the record can never be saved, so the stored text survives.
    bool isUndecipherable() const;

    // Looked up in the open project on every call; empty when there is no such entry.
    QString question() const;
    QString sourceTitle() const;

    // Keeps the text in as little memory as it exactly allows (see CompactText), for a record
    // held as long as the project is open; reading it then costs a decoding now and then.
    // findAll gives compacted records, every other way of making one keeps the string.
    void compactText();

    const TagMap &tagMap() const { return m_tagMap; }
    int answerLength() const;
    // afterTags decides on which side of the tags that meet at the position the result
    // lies; it never lies before the first tag (normally the body prefix).
    int plainToStoredOffset(int position, bool afterTags) const;
    // A position inside a tag has the whole tag subtracted.
    int storedToPlainOffset(int position) const;
    // (where the body's content begins, length of the closing body tag)
    QPair<int, int> bodyRange() const;
    // The length of the text the user sees: the stored markup without the body wrapper and
    // the formatting tags, in the positions highlights count in.
    int shownLength() const;

    // Whether the text is stored as plain text: every character shown as it stands, none
    // of them a tag. An excerpt is plain text when the answer it was cut from is.
    bool isPlainText() const { return m_plainText; }

    // The most characters one answer's shown text may have. The source view shows a text of
    // this length within a second or two and a few hundred megabytes; a longer one is refused
    // by every import (plain-text, document and exchange files, the clipboard) and not laid
    // out by the view, which shows a notice in its place.
    static constexpr int maximumShownLength = 6000000;

    // What the source text view writes before the text: 38 characters ending in a line feed.
    static QString bodyPrefix();
    // What earlier builds wrote before a text they stored as plain text because it held
    // characters the markup would read as tags ("<i>", "<body temperature>"); the body closes
    // as usual. Such answers are still read as plain text; none is written any more.
    static QString plainTextPrefix();
    static bool isPlainText(const QString &stored);
    // The stored form of a plain text: as it is, unless the markup would read a tag in it;
    // then in the body, each "<" that would begin a tag followed by the empty pair
    // "<u></u>", so that a reader of the markup (the body, the six formatting tags, nothing
    // escaped) shows every character as it stands and counts none more.
    static QString storedPlainText(const QString &text);
    // Whether the "<" at `at` must be kept from beginning a tag: one of the stored tags begins
    // there, or a body tag would once a ">" followed (the closing body tag after the text, a
    // search hit's mark), so "<body" and "</body" are kept whatever follows them.
    static bool opensTag(const QString &text, int at);
    // What follows a kept "<" in unformatted text: a pair of tags that changes nothing.
    static QString emptyPair();
    // Line separators, paragraph separators and form feeds become line feeds; no position moves.
    static QString normalizeLineBreaks(const QString &text);

    static QList<QuestionAnswer> findAll(QSqlDatabase db = QSqlDatabase(), const TextCipher *cipher = nullptr);
    static QList<QuestionAnswer> findBySourceId(int sourceId, QSqlDatabase db = QSqlDatabase());
    static QList<QuestionAnswer> listFromQuery(QSqlQuery &query, const QString &queryId);

private:
    // Keeps the text (line breaks already normalised) and maps its tags, unless it is the one held.
    void setText(const QString &text);
    // The tag map, the body range and the shown length, worked out once per text so that
    // none of them needs the text decoded again.
    void mapText(const QString &text);
    void rebuildTagMap(const QString &text);

    QSharedDataPointer<QuestionAnswerData> d;
    TagMap m_tagMap;
    QPair<int, int> m_bodyRange{0, 0};
    int m_shownLength = 0;
    bool m_plainText = false;
    // The enciphered answer while doSaveModel binds it, so it is enciphered only once.
    const QString *m_answerForSaving = nullptr;
};

template <>
const RecordTable &IModel<int, QuestionAnswerField>::table();

Q_DECLARE_METATYPE(QuestionAnswer)
