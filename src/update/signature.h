// Ed25519 detached signatures over whole files (libsodium's multi-part form, Ed25519ph, so a
// package of any size is signed and checked without holding it in memory). Keys and
// signatures travel as base64 text: a public key is 32 bytes, a secret key 64, a signature 64.
#pragma once
#include <QByteArray>
#include <QString>

namespace korvex::signature {

struct KeyPair {
    QByteArray publicKey; // raw bytes
    QByteArray secretKey;
};

KeyPair generateKeyPair();

// The signature of the file's bytes; empty when the file cannot be read or the key is not a
// secret key.
QByteArray signFile(const QString& path, const QByteArray& secretKey);

enum class Check { Valid, BadSignature, BadKey, Malformed, Unreadable };
// Whether `signature` was made over the file's bytes by the holder of `publicKey`.
Check verifyFile(const QString& path, const QByteArray& signature, const QByteArray& publicKey);
const char* describe(Check c);

// Base64 text (one line) to raw bytes of the expected length; empty when it is anything else.
QByteArray decodeKey(const QString& text, int expectedBytes);
QString encode(const QByteArray& raw);

constexpr int kPublicKeyBytes = 32;
constexpr int kSecretKeyBytes = 64;
constexpr int kSignatureBytes = 64;

} // namespace korvex::signature
