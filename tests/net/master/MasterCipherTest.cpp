// The master server's channel: bodies sealed by one side open only on the other, once, whole and
// unchanged; the login block opens with the matching private key.
#include "core/BitStream.h"
#include "net/master/MasterCipher.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
BitStream plaintextOf(const std::string& text)
{
    BitStream stream;
    stream.setBitPacked(true);
    stream.writeString(text);
    stream.writeInt(32, 12345);
    return stream;
}

// A client and a master server that share one session key.
struct Pair
{
    Pair()
    {
        EXPECT_TRUE(client.createSessionKey());
        BitStream key;
        key.setBitPacked(true);
        client.writeSessionKey(key);
        key.rewind();
        std::array<uint8_t, MasterCipher::KeyBytes> bytes{};
        std::array<uint8_t, MasterCipher::NonceBytes> nonce{};
        EXPECT_TRUE(MasterCipher::readSessionKey(key, bytes, nonce));
        master.setSessionKey(bytes.data(), nonce.data());
    }
    MasterCipher client{MasterCipher::Side::Client};
    MasterCipher master{MasterCipher::Side::Master};
};

BitStream sealed(MasterCipher& from, const BitStream& plaintext)
{
    BitStream datagram;
    datagram.setBitPacked(true);
    EXPECT_TRUE(from.encryptBody(plaintext, datagram));
    datagram.rewind();
    return datagram;
}
}

TEST(MasterCipherTest, BodiesOpenOnTheOtherSideOnceAndInOrder)
{
    Pair pair;
    BitStream first = sealed(pair.client, plaintextOf("list"));
    BitStream second = sealed(pair.client, plaintextOf("list"));
    // The same plaintext twice never gives the same bytes: each body has its own nonce.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(first.data()), first.size()),
              std::string(reinterpret_cast<const char*>(second.data()), second.size()));

    BitStream out;
    ASSERT_TRUE(pair.master.decryptBody(first, out));
    EXPECT_EQ(out.readString(), "list");
    EXPECT_EQ(out.readInt(32), 12345);
    ASSERT_TRUE(pair.master.decryptBody(second, out));

    // Played again, or opened by the side that sealed it, the body is refused.
    first.rewind();
    EXPECT_FALSE(pair.master.decryptBody(first, out));
    BitStream own = sealed(pair.client, plaintextOf("x"));
    EXPECT_FALSE(pair.client.decryptBody(own, out));

    // The other direction works under the same key.
    BitStream answer = sealed(pair.master, plaintextOf("answer"));
    ASSERT_TRUE(pair.client.decryptBody(answer, out));
    EXPECT_EQ(out.readString(), "answer");
}

TEST(MasterCipherTest, ShortTruncatedAndAlteredBodiesAreRefused)
{
    Pair pair;
    BitStream out;

    // An empty plaintext seals to the tag alone, length 4, which a receiver refuses.
    BitStream empty;
    empty.setBitPacked(true);
    BitStream tagOnly = sealed(pair.client, empty);
    tagOnly.readUInt(32);
    EXPECT_EQ(tagOnly.readInt(32), MasterCipher::TagBytes);
    tagOnly.rewind();
    EXPECT_FALSE(pair.master.decryptBody(tagOnly, out));

    // A length announcing more bytes than the datagram holds.
    BitStream longClaim;
    longClaim.setBitPacked(true);
    longClaim.writeUInt(32, 1);
    longClaim.writeInt(32, 40);
    for (int i = 0; i < 20; ++i)
        longClaim.writeUInt(8, 0);
    longClaim.rewind();
    EXPECT_FALSE(pair.master.decryptBody(longClaim, out));

    // One ciphertext bit flipped fails the tag; the untouched copy still opens.
    BitStream good = sealed(pair.client, plaintextOf("register"));
    std::vector<uint8_t> bytes(good.data(), good.data() + good.size());
    bytes[bytes.size() - 6] ^= 0x10;
    BitStream flipped;
    flipped.setBitPacked(true);
    flipped.assignBytes(bytes.data(), bytes.size());
    EXPECT_FALSE(pair.master.decryptBody(flipped, out));
    EXPECT_TRUE(pair.master.decryptBody(good, out));
}

TEST(MasterCipherTest, TheLoginBlockOpensOnlyWithTheMatchingPrivateKey)
{
    std::string privateKey;
    std::string publicKey;
    ASSERT_TRUE(MasterCipher::generateKeyPair(privateKey, publicKey));
    // The library's Base32 alphabet, without line breaks.
    EXPECT_EQ(publicKey.find_first_not_of("ABCDEFGHIJKMNPQRSTUVWXYZ23456789"), std::string::npos);
    EXPECT_EQ(MasterCipher::encodeBase32(MasterCipher::decodeBase32(publicKey)), publicKey);

    BitStream plaintext = plaintextOf("login");
    BitStream datagram;
    datagram.setBitPacked(true);
    ASSERT_TRUE(MasterCipher::encryptLoginBlock(publicKey, plaintext, datagram));
    datagram.rewind();
    BitStream out;
    ASSERT_TRUE(MasterCipher::decryptLoginBlock(privateKey, datagram, out));
    EXPECT_EQ(out.readString(), "login");

    std::string otherPrivate;
    std::string otherPublic;
    ASSERT_TRUE(MasterCipher::generateKeyPair(otherPrivate, otherPublic));
    datagram.rewind();
    EXPECT_FALSE(MasterCipher::decryptLoginBlock(otherPrivate, datagram, out));

    // A key that is no key: refused with a log line, nothing appended, nothing thrown.
    BitStream untouched;
    untouched.setBitPacked(true);
    EXPECT_FALSE(MasterCipher::encryptLoginBlock("NOTAKEY", plaintext, untouched));
    EXPECT_TRUE(untouched.empty());
}
