#pragma once

#include "questionanswer.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What a password-protected project stores, enciphered under its key, in the preference
// "___db_hash": opening the project deciphers it and compares. Every place that sets or
// verifies a project password uses this one text, or the projects it writes could not be
// opened by the others.
constexpr char passwordCheckText[] = "Velkaro-project-password-check-v1!";
static_assert(sizeof(passwordCheckText) - 1 == 34, "the verification text is 34 characters long");

namespace ProjectPassword {

QString hashKey();       // "___db_hash"
QString encryptedKey();  // "___db_encrypted"
QString checkText();
// Reads every answer of a project enciphered under the older key scheme of the password.
// False when the password does not verify, or when any stored answer cannot be read or
// deciphered: a conversion must then change nothing, or it would save emptied answers.

enum class Check {
    Opens,          // the password (or none, for a project without one) opens the project
    OpensLegacy,    // it opens a project protected under the older key scheme, still to be converted
    Missing,        // the project has a password and none was given
    Wrong,          // a password that does not open the project (also one given for a plain project)
};
// Only reads: tells whether the password opens the project, before anything is written.
Check check(const QString &password, QSqlDatabase db);

bool readAnswersUnderLegacyKey(const QString &password, QSqlDatabase db, QList<QuestionAnswer> *answers);

} // namespace ProjectPassword
