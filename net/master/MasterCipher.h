// The encrypted channel between a master-server client and the master server: a session's AES-128
// key and 8-byte nonce, the bodies sealed with them (CCM, 4-byte tag) and the login block that
// carries them to the master server under its elliptic-curve public key (ECIES). Both ends use it:
// the game's MasterServerClient and the master server (tools/masterserver), each with its own
// direction, so that the two never seal under the same nonce.
//
// A body travels as u32 counter, i32 length and that many 8-bit bytes (ciphertext and tag). Each
// body's nonce is the session nonce with its last four bytes XORed with the counter, which grows
// with every body a side seals and carries the sender's direction in its top bit; a body whose
// counter is not above the last one taken from that direction is refused, so that nothing sealed
// once can be played again. Owned by value; one thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class BitStream;

class MasterCipher
{
public:
    static constexpr int32_t KeyBytes = 16;
    static constexpr int32_t NonceBytes = 8;
    static constexpr int32_t TagBytes = 4;
    // Longest body a receiver takes: larger than any datagram of the channel.
    static constexpr int32_t MaxBodyBytes = 65536;

    enum class Side
    {
        Client, // the game: seals with counters 1, 2, ..., opens the master server's
        Master  // the master server: seals with the top bit set, opens the client's
    };

    explicit MasterCipher(Side side) : side(side) {}

    // A fresh key and nonce from the library's seeded pool; the counters start again. False (the
    // channel then has no key) when the library failed.
    bool createSessionKey();
    // The key and nonce a login block brought (the master server's side).
    void setSessionKey(const uint8_t* key, const uint8_t* nonce);
    bool hasKey() const { return keyReady; }
    // The 16 key bytes and then the 8 nonce bytes, each as an unsigned 8-bit value.
    void writeSessionKey(BitStream& stream) const;
    // Reads what writeSessionKey wrote; false when the stream ran out.
    static bool readSessionKey(BitStream& stream, std::array<uint8_t, KeyBytes>& key,
                               std::array<uint8_t, NonceBytes>& nonce);

    // Appends the sealed bytes of the plaintext stream (all its bytes, a partial last byte
    // included). False when there is no key or the library failed (nothing is appended then).
    bool encryptBody(const BitStream& plaintext, BitStream& datagram);
    // Reads a body at the datagram's read position. True when it was whole, fresh and authentic:
    // the out stream then holds the plaintext, bit-packed, read position at the start.
    bool decryptBody(BitStream& datagram, BitStream& out);

    // The login block: the ECIES ciphertext of the plaintext stream's bytes under the public key
    // (X.509, Base32 text as the library's coder writes it), appended as u32 length and bytes.
    // False (nothing appended) when the key does not load or the library failed.
    static bool encryptLoginBlock(std::string_view publicKeyBase32, const BitStream& plaintext, BitStream& datagram);
    // The master server's side: the block at the read position opened with the private key
    // (PKCS #8 bytes). False when it is damaged or does not open.
    static bool decryptLoginBlock(const std::string& privateKey, BitStream& datagram, BitStream& out);
    // A new key pair on the curve secp256r1: the private key as PKCS #8 bytes, the public key as
    // Base32 text of its X.509 encoding. False when the library failed.
    static bool generateKeyPair(std::string& privateKey, std::string& publicKeyBase32);

    // The bytes of Base32 text in the library's alphabet; characters outside it are skipped.
    static std::string decodeBase32(std::string_view text);
    static std::string encodeBase32(std::string_view bytes);

private:
    // The body nonce of a counter.
    std::array<uint8_t, NonceBytes> bodyNonce(uint32_t counter) const;
    uint32_t directionBit(Side of) const { return of == Side::Master ? 0x80000000u : 0u; }

    Side side;
    bool keyReady = false;
    std::array<uint8_t, KeyBytes> key{};
    std::array<uint8_t, NonceBytes> nonce{};
    uint32_t sentCount = 0;     // bodies sealed under this key
    uint32_t lastReceived = 0;  // the highest counter taken from the other side (without its bit)
};
