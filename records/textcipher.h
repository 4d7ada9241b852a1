#pragma once

#include <QByteArray>
#include <QString>

// What an answer record needs of a field cipher when it is handed one directly (the
// project exchange and merge read another project's answers with a cipher of their own).
// The project store's cipher implements it.
//
// The decipher calls report success separately from their result, because a ciphertext
// of an empty text deciphers to an empty text: only the flag tells that apart from a
// text that is no ciphertext of this key. Implementations must be safe to call from
// several threads once the key is set.
class TextCipher
{
public:
    virtual ~TextCipher() = default;

    // False until a key is set; a cipher without a key leaves texts as they are read.
    virtual bool hasKey() const = 0;

    // The text form: UTF-8 plaintext enciphered and written as padded Base64.
    virtual QString encryptText(const QString &text) const = 0;
    // The plaintext of the text form; empty, with *ok false, when it does not decipher.
    virtual QString decryptText(const QString &text, bool *ok = nullptr) const = 0;
    // The plaintext of raw cipher bytes, decoded as UTF-8; empty, with *ok false, when
    // they do not decipher.
    virtual QString decryptToString(const QByteArray &cipher, bool *ok = nullptr) const = 0;
};
