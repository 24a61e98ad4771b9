#pragma once
// Checksums and signatures of the updater (libsodium): the catalogue is signed as a whole with
// an Ed25519 key held by the team, and names each package's SHA-256 and size, so that the
// update wizard runs nothing it cannot trace back to that key.
//
// Key files hold one line of base64: the secret key file 64 bytes (kept 0600), the public key
// 32. The signature file "<catalogue>.sig" holds the 64-byte detached signature the same way.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace calv {

inline constexpr const char *SignatureSuffix = ".sig";

// SHA-256 fed in pieces; the digest as 64 lower-case hex digits.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256 &) = delete;
    TSha256 &operator=(const TSha256 &) = delete;
    void Add(const void *data, std::size_t size);
    std::string HexDigest();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

std::string Sha256Hex(std::string_view bytes);
// The file's digest, read in blocks; size receives its length. Throws Error.
std::string FileSha256Hex(const std::string &fileName, std::int64_t &size);

// Writes a new key pair: the secret file created exclusively with mode 0600, the public one
// beside it; an existing file of either name is never overwritten. Throws Error.
void GenerateSigningKeys(const std::string &secretFile, const std::string &publicFile);
// The 64 bytes of a secret key file; throws Error naming the file.
std::string ReadSecretKeyFile(const std::string &fileName);
// The 32 bytes of a public key written as base64; throws Error.
std::string PublicKeyFromText(std::string_view text);
std::string PublicKeyText(const std::string &publicKey);
std::string PublicKeyOfSecret(const std::string &secretKey);

// The detached signature of bytes, as the signature file holds it.
std::string SignDetached(std::string_view bytes, const std::string &secretKey);
// True when signatureText is a signature of bytes by the key's owner.
bool VerifyDetached(std::string_view bytes, std::string_view signatureText,
                    const std::string &publicKey);

} // namespace calv
