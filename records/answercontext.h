#pragma once

#include <QByteArray>
#include <QString>

// What an answer record asks of the open project: the answer-text cipher of a
// password-protected project and the titles of the question and the source it belongs to.
// The project store installs its implementation while it exists; until then, and after it
// uninstalls it, answers behave as in a project without a password and have no titles.
//
// Records reach the installed context only through the static functions, which hold it for
// the length of the call: once setCurrent(nullptr) has returned, no call into the old
// context is still running, so its owner may destroy it.
class AnswerContext
{
public:
    virtual ~AnswerContext();

    // The answer-text wrappers: force makes them act as if the project had a password.
    virtual QString encrypt(const QString &text, bool force) const = 0;
    // Deciphering reports success in *ok: a ciphertext of an empty text gives an empty
    // text and true; a text that does not decipher gives an empty text and false. Without
    // a password, texts come back unchanged and bytes decoded as UTF-8, with true.
    virtual QString decrypt(const QString &text, bool force, bool *ok = nullptr) const = 0;
    virtual QString decryptBytes(const QByteArray &bytes, bool force, bool *ok = nullptr) const = 0;
    // Empty when the project holds no such question or source.
    virtual QString questionTitle(int questionId) const = 0;
    virtual QString sourceTitle(int sourceId) const = 0;

    // Installs the context for the whole process (nullptr uninstalls). Any thread.
    static void setCurrent(AnswerContext *context);
    static AnswerContext *current();

    // Through the installed context, or the behaviour of a project without a password.
    static QString encryptAnswer(const QString &text, bool force = false);
    static QString decryptAnswer(const QString &text, bool force = false, bool *ok = nullptr);
    static QString decryptAnswerBytes(const QByteArray &bytes, bool force = false, bool *ok = nullptr);
    static QString questionTitleOf(int questionId);
    static QString sourceTitleOf(int sourceId);
};
