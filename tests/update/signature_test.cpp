#include "update/signature.h"
#include "update/update_fixture.h"

#include "core/toolbox/error.h"

#include <sys/stat.h>

namespace calv {
namespace {

namespace fs = std::filesystem;

class Signature : public test::TScratchFolder {};

mode_t ModeOf(const fs::path &path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST_F(Signature, Sha256MatchesTheStandardVectorsInOnePieceOrMany) {
    // FIPS 180-2, examples of one and of two blocks.
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    TSha256 pieces;
    for (const char c : two)
        pieces.Add(&c, 1);
    EXPECT_EQ(pieces.HexDigest(),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    WriteBytes(Path("f"), two);
    std::int64_t size = 0;
    EXPECT_EQ(FileSha256Hex(Path("f").string(), size), Sha256Hex(two));
    EXPECT_EQ(size, static_cast<std::int64_t>(two.size()));
}

TEST_F(Signature, KeysAreWrittenOnceTheSecretOneForItsOwnerAlone) {
    const mode_t old = ::umask(0);
    GenerateSigningKeys(Path("k.secret").string(), Path("k.pub").string());
    ::umask(old);
    EXPECT_EQ(ModeOf(Path("k.secret")), 0600u);
    EXPECT_EQ(ModeOf(Path("k.pub")), 0644u);
    const std::string secret = ReadBytes(Path("k.secret"));
    const std::string pub = ReadBytes(Path("k.pub"));
    EXPECT_EQ(PublicKeyText(PublicKeyOfSecret(ReadSecretKeyFile(Path("k.secret").string()))) + "\n",
              pub);

    // Either name taken: nothing is written.
    EXPECT_THROW(GenerateSigningKeys(Path("k.secret").string(), Path("other.pub").string()), Error);
    EXPECT_THROW(GenerateSigningKeys(Path("new.secret").string(), Path("k.pub").string()), Error);
    EXPECT_EQ(ReadBytes(Path("k.secret")), secret);
    EXPECT_EQ(ReadBytes(Path("k.pub")), pub);
    EXPECT_FALSE(fs::exists(Path("new.secret")));
    EXPECT_FALSE(fs::exists(Path("other.pub")));
    // The public key is no secret key.
    EXPECT_THROW(ReadSecretKeyFile(Path("k.pub").string()), Error);
}

TEST_F(Signature, OnlyTheSignedBytesUnderTheMatchingKeyVerify) {
    GenerateSigningKeys(Path("a.secret").string(), Path("a.pub").string());
    GenerateSigningKeys(Path("b.secret").string(), Path("b.pub").string());
    const std::string key = ReadSecretKeyFile(Path("a.secret").string());
    const std::string pub = PublicKeyFromText(ReadBytes(Path("a.pub")));
    const std::string other = PublicKeyFromText(ReadBytes(Path("b.pub")));
    const std::string text = "<upgrades/>\n";
    const std::string signature = SignDetached(text, key);

    EXPECT_TRUE(VerifyDetached(text, signature, pub));
    EXPECT_FALSE(VerifyDetached(text, signature, other));
    EXPECT_FALSE(VerifyDetached("<upgrades />\n", signature, pub));
    std::string flipped = signature;
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(VerifyDetached(text, flipped, pub));
    EXPECT_FALSE(VerifyDetached(text, signature.substr(0, 40), pub));
    EXPECT_FALSE(VerifyDetached(text, "", pub));
    EXPECT_FALSE(VerifyDetached(text, signature, ""));
    EXPECT_THROW(PublicKeyFromText("not base64!"), Error);
}

} // namespace
} // namespace calv
