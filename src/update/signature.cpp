/*
 * Wraps libsodium for two jobs: SHA-256 digests of memory or files, and Ed25519 keys and detached
 * signatures kept as one line of base64. Functions that use keys start the library through
 * InitSodium, and digests do so in the TSha256 constructor. Keys travel between functions as raw
 * bytes in a std::string; Base64 and FromBase64 convert at the edges, where files and texts are
 * read or written. Bad keys and failed file operations throw Error, while VerifyDetached answers a
 * malformed key or signature with false.
 */
#include "update/signature.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace calv {

namespace {

void InitSodium() {
    // Idempotent and safe from several threads.
    if (::sodium_init() < 0)
        throw Error("The signature library cannot start");
}

std::string Base64(const unsigned char *data, std::size_t size) {
    // The macro's length counts the closing NUL that sodium writes: 64 bytes need 88 characters
    // and so a buffer of 89. The resize below cuts that NUL off again.
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    ::sodium_bin2base64(text.data(), text.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Exactly size bytes from one line of base64 (blanks around it ignored); false otherwise.
bool FromBase64(std::string_view text, std::size_t size, std::string &bytes) {
    // One line, with or without its line end.
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // Text of nothing but blanks becomes an empty line, which decodes to 0 bytes and fails the
    // length test below.
    const std::string line(first == std::string_view::npos ? std::string_view()
                                                           : text.substr(first, last - first + 1));
    std::vector<unsigned char> out(size + 3);
    std::size_t length = 0;
    const char *end = nullptr;
    // Given an end pointer, sodium reports success even when it stops at a foreign character, so
    // end must be compared with the line's end to refuse trailing text.
    if (::sodium_base642bin(out.data(), out.size(), line.data(), line.size(), nullptr, &length,
                            &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != line.data() + line.size() || length != size)
        return false;
    bytes.assign(reinterpret_cast<const char *>(out.data()), length);
    ::sodium_memzero(out.data(), out.size());
    return true;
}

// Writes text into a new file of that mode; an existing name fails with EEXIST.
void WriteNewFile(const std::string &fileName, const std::string &text, mode_t mode) {
    // O_EXCL makes the existence test and the creation one step, so a file that appears after an
    // earlier check is still not overwritten.
    const int fd =
        ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        throw Error("Cannot create \"" + fileName + "\": " + std::strerror(errno));
    // The mode asked for, whatever the umask.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    // write may take only part of the text or be interrupted by a signal; done counts what has
    // been accepted, and the next round goes on from there.
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    const int code = errno;
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // The partial file is removed, since a leftover would make the next attempt fail with EEXIST.
    if (!ok) {
        ::unlink(fileName.c_str());
        throw Error("Cannot write \"" + fileName + "\": " + std::strerror(code));
    }
}

} // namespace

// Defined here so that the header needs no sodium type; the destructor is defaulted below for the
// same reason, as unique_ptr must see the complete type to delete it.
struct TSha256::TState {
    crypto_hash_sha256_state State;
};

TSha256::TSha256() : m_state(std::make_unique<TState>()) {
    InitSodium();
    ::crypto_hash_sha256_init(&m_state->State);
}

TSha256::~TSha256() = default;

void TSha256::Add(const void *data, std::size_t size) {
    ::crypto_hash_sha256_update(&m_state->State, static_cast<const unsigned char *>(data), size);
}

// Finishes the hash, so call it once, after the last Add; the state is not started again for
// another digest.
std::string TSha256::HexDigest() {
    unsigned char digest[crypto_hash_sha256_BYTES];
    ::crypto_hash_sha256_final(&m_state->State, digest);
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    ::sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string Sha256Hex(std::string_view bytes) {
    TSha256 hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.HexDigest();
}

// Digest and size come from the same pass, so they describe the same bytes.
std::string FileSha256Hex(const std::string &fileName, std::int64_t &size) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw Error("Cannot open file \"" + fileName + "\"");
    TSha256 hash;
    std::vector<char> block(1 << 16);
    size = 0;
    // The last read usually comes up short and sets the fail state, yet gcount still tells what
    // arrived. A file of 70000 bytes gives 65536, then 4464, and both are hashed before the loop
    // ends.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto n = in.gcount();
        hash.Add(block.data(), static_cast<std::size_t>(n));
        size += n;
    }
    if (in.bad())
        throw Error("Cannot read file \"" + fileName + "\"");
    return hash.HexDigest();
}

void GenerateSigningKeys(const std::string &secretFile, const std::string &publicFile) {
    InitSodium();
    // Both names are checked before a key is made, so an existing public file stops the run before
    // a secret file is written. An access failure other than ENOENT counts as existing.
    for (const std::string &file : {secretFile, publicFile})
        if (::access(file.c_str(), F_OK) == 0 || errno != ENOENT)
            throw Error("\"" + file + "\" exists already: a key file is never overwritten");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    ::crypto_sign_keypair(pk, sk);
    // The raw key is wiped once encoded; the text copy is wiped on both the normal and the
    // throwing path.
    std::string secretText = Base64(sk, sizeof sk) + "\n";
    ::sodium_memzero(sk, sizeof sk);
    try {
        WriteNewFile(secretFile, secretText, 0600);
    } catch (...) {
        ::sodium_memzero(secretText.data(), secretText.size());
        throw;
    }
    ::sodium_memzero(secretText.data(), secretText.size());
    try {
        WriteNewFile(publicFile, Base64(pk, sizeof pk) + "\n", 0644);
    } catch (...) {
        // Half a key pair is of no use.
        ::unlink(secretFile.c_str());
        throw;
    }
}

std::string ReadSecretKeyFile(const std::string &fileName) {
    InitSodium();
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw Error("Cannot read the secret key \"" + fileName + "\"");
    // A valid key line has 88 characters, so 512 bytes leave room for blanks while bounding what
    // is read from a wrong file.
    std::string text(512, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string key;
    const bool ok = FromBase64(text, crypto_sign_SECRETKEYBYTES, key);
    ::sodium_memzero(text.data(), text.size());
    if (!ok)
        throw Error("\"" + fileName + "\" is not a secret key file");
    return key;
}

std::string PublicKeyFromText(std::string_view text) {
    InitSodium();
    std::string key;
    if (!FromBase64(text, crypto_sign_PUBLICKEYBYTES, key))
        throw Error("Not a public key: \"" + std::string(text.substr(0, 60)) + "\"");
    return key;
}

std::string PublicKeyText(const std::string &publicKey) {
    return Base64(reinterpret_cast<const unsigned char *>(publicKey.data()), publicKey.size());
}

std::string PublicKeyOfSecret(const std::string &secretKey) {
    InitSodium();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    // The size is tested first because sodium reads 64 bytes through a bare pointer. Its secret
    // key form ends with the 32 public bytes, which are what is copied out.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES ||
        ::crypto_sign_ed25519_sk_to_pk(
            pk, reinterpret_cast<const unsigned char *>(secretKey.data())) != 0)
        throw Error("Not a secret key");
    return std::string(reinterpret_cast<const char *>(pk), sizeof pk);
}

std::string SignDetached(std::string_view bytes, const std::string &secretKey) {
    InitSodium();
    // sodium is given no key length, so a shorter string would be read past its end.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw Error("Not a secret key");
    unsigned char signature[crypto_sign_BYTES];
    ::crypto_sign_detached(signature, nullptr,
                           reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                           reinterpret_cast<const unsigned char *>(secretKey.data()));
    return Base64(signature, sizeof signature) + "\n";
}

bool VerifyDetached(std::string_view bytes, std::string_view signatureText,
                    const std::string &publicKey) {
    InitSodium();
    std::string signature;
    // FromBase64 ignores blanks around the signature, so its line end may be there or not.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES ||
        !FromBase64(signatureText, crypto_sign_BYTES, signature))
        return false;
    return ::crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(signature.data()),
               reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
               reinterpret_cast<const unsigned char *>(publicKey.data())) == 0;
}

} // namespace calv
