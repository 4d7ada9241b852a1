/*
 * Forwards each static answer call to the single installed context under a shared read lock. When
 * no context is installed, it falls back to returning the text unchanged, decoding bytes as UTF-8,
 * and giving empty titles.
 */
#include "answercontext.h"

#include <QReadWriteLock>

namespace {
// Recursive, so that a context may itself reach records that consult the context while a
// new one waits to be installed.
QReadWriteLock &contextLock()
{
    static QReadWriteLock lock(QReadWriteLock::Recursive);
    return lock;
}

// Read and written only while contextLock is held.
AnswerContext *installedContext = nullptr;

void setOk(bool *ok, bool value)
{
    // Callers may pass no ok pointer, and the result is then simply not reported.
    if (ok)
        *ok = value;
}
} // namespace

AnswerContext::~AnswerContext() = default;

void AnswerContext::setCurrent(AnswerContext *context)
{
    QWriteLocker locker(&contextLock());
    installedContext = context;
}

AnswerContext *AnswerContext::current()
{
    QReadLocker locker(&contextLock());
    return installedContext;
}

QString AnswerContext::encryptAnswer(const QString &text, bool force)
{
    QReadLocker locker(&contextLock());
    // Without a context, force has no effect and the text comes back as it was given.
    return installedContext ? installedContext->encrypt(text, force) : text;
}

QString AnswerContext::decryptAnswer(const QString &text, bool force, bool *ok)
{
    QReadLocker locker(&contextLock());
    if (installedContext)
        return installedContext->decrypt(text, force, ok);
    // Without a context nothing can fail to decipher, so success is reported.
    setOk(ok, true);
    return text;
}

QString AnswerContext::decryptAnswerBytes(const QByteArray &bytes, bool force, bool *ok)
{
    QReadLocker locker(&contextLock());
    if (installedContext)
        return installedContext->decryptBytes(bytes, force, ok);
    setOk(ok, true);
    return QString::fromUtf8(bytes);
}

QString AnswerContext::questionTitleOf(int questionId)
{
    QReadLocker locker(&contextLock());
    return installedContext ? installedContext->questionTitle(questionId) : QString();
}

QString AnswerContext::sourceTitleOf(int sourceId)
{
    QReadLocker locker(&contextLock());
    return installedContext ? installedContext->sourceTitle(sourceId) : QString();
}
