/*
 * Wraps libsodium's multi-part Ed25519 signing. signFile and verifyFile both stream the file
 * through feed into a crypto_sign_state and differ only in the final step. ready() initialises the
 * library once per process, and the key, signing and checking functions test it first. decodeKey
 * and encode move raw keys and signatures to and from base64 text.
 */
#include "update/signature.h"

#include "update/log.h"

#include <QFile>

#include <sodium.h>

namespace korvex::signature {
namespace {
bool ready() {
    // sodium_init is safe to call again; it only fails when no random source exists.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Feeds the whole file into the state; false when it cannot be read to the end.
bool feed(crypto_sign_state& state, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One 65536-byte buffer is reused for every read, so memory use does not grow with the file.
    QByteArray block(1 << 16, '\0');
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        // A read error midway returns false, so a partly read file is never signed or checked as
        // if it were whole.
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                           static_cast<unsigned long long>(n));
    }
}
} // namespace

// Ties the header's sizes to libsodium's; a mismatch stops the build.
static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(kSecretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(kSignatureBytes == crypto_sign_BYTES);

KeyPair generateKeyPair() {
    KeyPair pair;
    // If initialisation failed, both keys come back empty, which callers can tell by their size.
    if (!ready())
        return pair;
    pair.publicKey.resize(kPublicKeyBytes);
    pair.secretKey.resize(kSecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray signFile(const QString& path, const QByteArray& secretKey) {
    // A key of any length other than 64 bytes returns empty before the file is opened.
    if (!ready() || secretKey.size() != kSecretKeyBytes)
        return {};
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!feed(state, path))
        return {};
    QByteArray sig(kSignatureBytes, '\0');
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return sig;
}

Check verifyFile(const QString& path, const QByteArray& signature, const QByteArray& publicKey) {
    // The order of the checks picks the reported reason: the key, then the signature length, then
    // the file. A 63-byte signature with a good key gives Malformed without reading the file.
    if (!ready() || publicKey.size() != kPublicKeyBytes)
        return Check::BadKey;
    if (signature.size() != kSignatureBytes)
        return Check::Malformed;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!feed(state, path))
        return Check::Unreadable;
    // final_verify takes a non-const signature pointer but does not write through it.
    QByteArray sig = signature;
    const int r = crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(sig.data()),
                                           reinterpret_cast<const unsigned char*>(publicKey.constData()));
    // crypto_sign_final_verify returns 0 only when the signature matches these bytes and this key.
    return r == 0 ? Check::Valid : Check::BadSignature;
}

const char* describe(Check c) {
    switch (c) {
    case Check::Valid: return "valid";
    case Check::BadSignature: return "the signature does not match the package and the key";
    case Check::BadKey: return "no usable public key";
    case Check::Malformed: return "the signature is missing or malformed";
    case Check::Unreadable: return "the package cannot be read";
    }
    return "?";
}

QByteArray decodeKey(const QString& text, int expectedBytes) {
    // AbortOnBase64DecodingErrors makes a stray character fail the decode instead of being
    // skipped; trimmed() drops surrounding whitespace such as a trailing newline.
    const auto r = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != expectedBytes)
        return {};
    return r.decoded;
}

QString encode(const QByteArray& raw) {
    return QString::fromLatin1(raw.toBase64());
}

} // namespace korvex::signature
