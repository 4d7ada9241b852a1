#include "projectpassword.h"

#include "bzxfile.h"
#include "debugquery.h"
#include "fieldcipher.h"
#include "passwordkey.h"
#include "questionanswer.h"

#include <QSqlQuery>
#include <QtDebug>

namespace {

// Rows the answer query reads, whether or not they read as valid records: a row that
// cannot be read would otherwise stay enciphered under the old key unnoticed.
int storedAnswerCount(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuestionAnswer::tableName())) || !query.next()) {
        debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
        return -1;
    }
    return query.value(0).toInt();
}

} // namespace

QString ProjectPassword::hashKey()
{
    return QStringLiteral("___db_hash");
}

QString ProjectPassword::encryptedKey()
{
    return QStringLiteral("___db_encrypted");
}

QString ProjectPassword::checkText()
{
    return QString::fromLatin1(passwordCheckText);
}

bool BZXFile::applyPassword(const QString &password, bool existingFile, QSqlDatabase db)
{
    if (password.isEmpty()) {
        clearPassword();
        if (existingFile) {
            if (getPreference(ProjectPassword::encryptedKey(), false, db).toBool()) {
                m_lastOpenError = tr("Project is encrypted but no password provided!");
                return false;
            }
            return true;
        }
        // A missing row reads as false too, so a failed write changes nothing.
        savePreference(ProjectPassword::encryptedKey(), false, db);
        return true;
    }

    m_passwordHash = PasswordKey::passwordHash(password);
    m_cipher->setKey(PasswordKey::passwordKey(m_passwordHash));

    if (!existingFile) {
        // Without both rows the answers written next would be enciphered under a key
        // nothing could verify again.
        if (savePreference(ProjectPassword::hashKey(), encrypt(ProjectPassword::checkText(), false), db)
            && savePreference(ProjectPassword::encryptedKey(), true, db)) {
            return true;
        }
        clearPassword();
        m_lastOpenError = tr("Failed to save the project password.");
        return false;
    }

    const QVariant stored = getPreference(ProjectPassword::hashKey(), QVariant(), db);
    bool ok = false;
    if (stored.isValid() && decrypt(stored.toString(), false, &ok) == ProjectPassword::checkText() && ok)
        return true;

    bool migrated = false;
    if (db.transaction()) {
        migrated = migrateLegacyPassword(password, db) && db.commit();
        if (!migrated)
            db.rollback();
    }
    if (migrated)
        return true;
    clearPassword();
    m_lastOpenError = tr("Invalid password supplied!");
    return false;
}

bool BZXFile::migrateLegacyPassword(const QString &password, QSqlDatabase db)
{
    // The older key lives only in the reading step: the store's own cipher gets the
    // current key and writes the answers back.
    QList<QuestionAnswer> answers;
    if (!ProjectPassword::readAnswersUnderLegacyKey(password, db, &answers))
        return false;

    if (!applyPassword(password, false, db))
        return false;

    int saved = 0;
    for (QuestionAnswer answer : answers) {
        if (!saveModel(answer, db)) {
            qWarning("Password conversion failed at answer %d", answer.answerId());
            return false;
        }
        ++saved;
    }
    qDebug("Converted the project password to the current key; %d answers enciphered again", saved);
    return true;
}

ProjectPassword::Check ProjectPassword::check(const QString &password, QSqlDatabase db)
{
    const bool encrypted = BZXFile::getPreference(encryptedKey(), false, db).toBool();
    if (password.isEmpty())
        return encrypted ? Check::Missing : Check::Opens;
    const QVariant stored = BZXFile::getPreference(hashKey(), QVariant(), db);
    if (!stored.isValid())
        return Check::Wrong;
    const QByteArray hash = PasswordKey::passwordHash(password);
    FieldCipher current;
    current.setKey(PasswordKey::passwordKey(hash));
    bool ok = false;
    if (current.decryptText(stored.toString(), &ok) == checkText() && ok)
        return Check::Opens;
    FieldCipher legacy;
    legacy.setKey(PasswordKey::legacyPasswordKey(hash));
    if (legacy.decryptBytes(stored.toByteArray(), &ok) == checkText().toLatin1() && ok)
        return Check::OpensLegacy;
    return Check::Wrong;
}

bool ProjectPassword::readAnswersUnderLegacyKey(const QString &password, QSqlDatabase db,
                                                QList<QuestionAnswer> *answers)
{
    FieldCipher legacy;
    legacy.setKey(PasswordKey::legacyPasswordKey(PasswordKey::passwordHash(password)));

    // Files of the older scheme hold the verification as raw cipher bytes.
    const QVariant stored = BZXFile::getPreference(hashKey(), QVariant(), db);
    bool ok = false;
    if (!stored.isValid() || legacy.decryptBytes(stored.toByteArray(), &ok) != checkText().toLatin1() || !ok)
        return false;

    *answers = QuestionAnswer::findAll(db, &legacy);
    const int storedCount = storedAnswerCount(db);
    if (answers->size() != storedCount) {
        qWarning("Password conversion refused: %d of the stored answers could not be read",
                 qMax(0, storedCount - int(answers->size())));
        return false;
    }
    for (const QuestionAnswer &answer : qAsConst(*answers)) {
        // Saving it would replace the stored text with nothing.
        if (answer.isUndecipherable()) {
            qWarning("Password conversion refused: answer %d does not decipher under the older key", answer.answerId());
            return false;
        }
    }
    return true;
}
