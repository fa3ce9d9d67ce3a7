/*
 * Seals and opens the datagrams exchanged with a master server, using Crypto++ for AES-CCM on the
 * bodies and ECIES on the login block. createSessionKey or setSessionKey must come first, since
 * encryptBody and decryptBody refuse to work until keyReady is set. Both then derive a nonce for
 * each body from the session nonce and a counter, and sentCount and lastReceived keep those
 * counters moving upwards. The login block needs no session, so its methods are static and take
 * their keys as arguments. Library exceptions in the methods that seal, open or make keys become a
 * false return.
 */
#include "net/master/MasterCipher.h"

#include "core/BitStream.h"
#include "core/Log.h"

#include <cryptopp/aes.h>
#include <cryptopp/base32.h>
#include <cryptopp/ccm.h>
#include <cryptopp/eccrypto.h>
#include <cryptopp/filters.h>
#include <cryptopp/oids.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

#include <vector>

namespace
{
using Sealer = CryptoPP::CCM<CryptoPP::AES, MasterCipher::TagBytes>;
// The library's ECIES defaults to DHAES mode in this version; the channel's scheme has it off.
using LoginScheme = CryptoPP::ECIES<CryptoPP::ECP, CryptoPP::SHA1, CryptoPP::NoCofactorMultiplication, false, false>;

// The stream's bytes as they stand, a partly filled last byte included.
std::string bytesOf(const BitStream& stream)
{
    const uint8_t* data = stream.data();
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(stream.size())) : std::string();
}

// Each byte goes through writeUInt, so a block can start in the middle of a byte, as it does after
// a 4-bit message type. The cast keeps a byte such as 0xff at 255 where char is signed.
void writeBytes(BitStream& stream, const std::string& bytes)
{
    for (const char byte : bytes)
        stream.writeUInt(8, static_cast<uint8_t>(byte));
}

// Count bytes of 8 bits, refused unread when the stream does not hold them all.
bool readBytes(BitStream& stream, int32_t count, std::string& bytes)
{
    // The product is taken in 64 bits: a count of 0x7fffffff times 8 would overflow 32. The check
    // comes before the resize, so a false length allocates nothing.
    if (count < 0 || stream.remainingBits() < static_cast<int64_t>(count) * 8)
        return false;
    bytes.resize(static_cast<size_t>(count));
    for (char& byte : bytes)
        byte = static_cast<char>(stream.readUInt(8));
    return !stream.hasFailed();
}

void setPlaintext(BitStream& out, const std::string& bytes)
{
    out.setBitPacked(true);
    out.assignBytes(bytes.data(), bytes.size());
    out.rewind();
}
}

bool MasterCipher::createSessionKey()
{
    // Cleared first, so that a failure part way leaves the cipher without a key rather than with
    // half of a new one.
    keyReady = false;
    try
    {
        CryptoPP::AutoSeededRandomPool pool;
        pool.GenerateBlock(key.data(), key.size());
        pool.GenerateBlock(nonce.data(), nonce.size());
    }
    catch (const CryptoPP::Exception& error)
    {
        logPrint(LogError, "Master server channel: no session key (%s)\n", error.what());
        return false;
    }
    keyReady = true;
    // Restarting the counters goes with the fresh key and nonce; under the old pair it would bring
    // back nonces that were already used.
    sentCount = 0;
    lastReceived = 0;
    return true;
}

void MasterCipher::setSessionKey(const uint8_t* newKey, const uint8_t* newNonce)
{
    std::copy(newKey, newKey + KeyBytes, key.begin());
    std::copy(newNonce, newNonce + NonceBytes, nonce.begin());
    keyReady = true;
    sentCount = 0;
    lastReceived = 0;
}

void MasterCipher::writeSessionKey(BitStream& stream) const
{
    for (const uint8_t byte : key)
        stream.writeUInt(8, byte);
    for (const uint8_t byte : nonce)
        stream.writeUInt(8, byte);
}

bool MasterCipher::readSessionKey(BitStream& stream, std::array<uint8_t, KeyBytes>& key,
                                  std::array<uint8_t, NonceBytes>& nonce)
{
    for (uint8_t& byte : key)
        byte = static_cast<uint8_t>(stream.readUInt(8));
    for (uint8_t& byte : nonce)
        byte = static_cast<uint8_t>(stream.readUInt(8));
    return !stream.hasFailed();
}

std::array<uint8_t, MasterCipher::NonceBytes> MasterCipher::bodyNonce(uint32_t counter) const
{
    std::array<uint8_t, NonceBytes> result = nonce;
    // The counter goes in with its lowest byte last. The master server's first counter,
    // 0x80000001, changes byte 7 by 0x01 and byte 4 by 0x80; bytes 0 to 3 keep the session nonce's
    // values. Within a session, distinct counters thus give distinct nonces.
    for (int32_t i = 0; i < 4; ++i)
        result[static_cast<size_t>(NonceBytes - 1 - i)] ^= static_cast<uint8_t>(counter >> (8 * i));
    return result;
}

bool MasterCipher::encryptBody(const BitStream& plaintext, BitStream& datagram)
{
    // The counter has 31 bits below the direction bit. Going past 0x7fffffff would run into that
    // bit, and the nonce could match one of the other side's, so sealing stops there.
    if (!keyReady || sentCount >= 0x7fffffffu)
        return false;
    const uint32_t counter = directionBit(side) | (sentCount + 1);
    const std::string plain = bytesOf(plaintext);
    std::string sealed;
    try
    {
        const std::array<uint8_t, NonceBytes> iv = bodyNonce(counter);
        Sealer::Encryption sealer;
        sealer.SetKeyWithIV(key.data(), key.size(), iv.data(), iv.size());
        // CCM works the message length into its first block, so the lengths must be given before
        // any data.
        sealer.SpecifyDataLengths(0, plain.size(), 0);
        CryptoPP::AuthenticatedEncryptionFilter filter(sealer, new CryptoPP::StringSink(sealed));
        filter.Put(reinterpret_cast<const CryptoPP::byte*>(plain.data()), plain.size());
        filter.MessageEnd();
    }
    catch (const CryptoPP::Exception& error)
    {
        logPrint(LogError, "Master server channel: a body was not sealed (%s)\n", error.what());
        return false;
    }
    ++sentCount;
    datagram.writeUInt(32, counter);
    datagram.writeInt(32, static_cast<int32_t>(sealed.size()));
    writeBytes(datagram, sealed);
    return true;
}

bool MasterCipher::decryptBody(BitStream& datagram, BitStream& out)
{
    const uint32_t counter = datagram.readUInt(32);
    const int32_t length = datagram.readInt(32);
    // A sealed body is its ciphertext plus the 4-byte tag, so a length of 4 or less carries no
    // plaintext and is refused.
    if (!keyReady || datagram.hasFailed() || length <= TagBytes || length > MaxBodyBytes)
        return false;
    const Side other = side == Side::Client ? Side::Master : Side::Client;
    // The direction bit must be the other side's, which also turns away a side's own bodies sent
    // back to it. Gaps are allowed: after 3, counter 5 is taken, and a 4 that arrives later is
    // refused.
    if ((counter & 0x80000000u) != directionBit(other) || (counter & 0x7fffffffu) <= lastReceived)
        return false;
    std::string sealed;
    if (!readBytes(datagram, length, sealed))
        return false;
    std::string plain;
    try
    {
        const std::array<uint8_t, NonceBytes> iv = bodyNonce(counter);
        Sealer::Decryption opener;
        opener.SetKeyWithIV(key.data(), key.size(), iv.data(), iv.size());
        opener.SpecifyDataLengths(0, sealed.size() - TagBytes, 0);
        // With the default flags the filter expects the tag after the ciphertext and throws when
        // it does not match.
        CryptoPP::AuthenticatedDecryptionFilter filter(opener, new CryptoPP::StringSink(plain),
                                                       CryptoPP::AuthenticatedDecryptionFilter::DEFAULT_FLAGS);
        filter.Put(reinterpret_cast<const CryptoPP::byte*>(sealed.data()), sealed.size());
        filter.MessageEnd();
        if (!filter.GetLastResult())
            return false;
    }
    catch (const CryptoPP::Exception&)
    {
        // A failed tag: the caller ignores the datagram.
        return false;
    }
    // Moved only after the tag has been verified; otherwise a damaged datagram with a high counter
    // would shut out the genuine ones that follow.
    lastReceived = counter & 0x7fffffffu;
    setPlaintext(out, plain);
    return true;
}

bool MasterCipher::encryptLoginBlock(std::string_view publicKeyBase32, const BitStream& plaintext, BitStream& datagram)
{
    const std::string plain = bytesOf(plaintext);
    std::string sealed;
    try
    {
        const std::string keyBytes = decodeBase32(publicKeyBase32);
        CryptoPP::StringSource source(keyBytes, true);
        LoginScheme::Encryptor encryptor;
        encryptor.AccessPublicKey().Load(source);
        CryptoPP::AutoSeededRandomPool pool;
        if (!encryptor.GetPublicKey().Validate(pool, 2))
        {
            logPrint(LogError, "Master server channel: the master server's public key is not valid\n");
            return false;
        }
        sealed.resize(encryptor.CiphertextLength(plain.size()));
        encryptor.Encrypt(pool, reinterpret_cast<const CryptoPP::byte*>(plain.data()), plain.size(),
                          reinterpret_cast<CryptoPP::byte*>(sealed.data()));
    }
    catch (const CryptoPP::Exception& error)
    {
        logPrint(LogError, "Master server channel: the login block was not sealed (%s)\n", error.what());
        return false;
    }
    datagram.writeUInt(32, static_cast<uint32_t>(sealed.size()));
    writeBytes(datagram, sealed);
    return true;
}

bool MasterCipher::decryptLoginBlock(const std::string& privateKey, BitStream& datagram, BitStream& out)
{
    const uint32_t length = datagram.readUInt(32);
    std::string sealed;
    // The length is compared as unsigned before the cast: 0xffffffff would otherwise turn into -1.
    if (datagram.hasFailed() || length > static_cast<uint32_t>(MaxBodyBytes) ||
        !readBytes(datagram, static_cast<int32_t>(length), sealed))
        return false;
    std::string plain;
    try
    {
        CryptoPP::StringSource source(privateKey, true);
        LoginScheme::Decryptor decryptor;
        decryptor.AccessPrivateKey().Load(source);
        // An upper bound for the buffer; the true length is known only after decryption, and the
        // string is cut to it below.
        plain.resize(decryptor.MaxPlaintextLength(sealed.size()));
        CryptoPP::AutoSeededRandomPool pool;
        const CryptoPP::DecodingResult result =
            decryptor.Decrypt(pool, reinterpret_cast<const CryptoPP::byte*>(sealed.data()), sealed.size(),
                              reinterpret_cast<CryptoPP::byte*>(plain.data()));
        if (!result.isValidCoding)
            return false;
        plain.resize(result.messageLength);
    }
    catch (const CryptoPP::Exception&)
    {
        return false;
    }
    setPlaintext(out, plain);
    return true;
}

bool MasterCipher::generateKeyPair(std::string& privateKey, std::string& publicKeyBase32)
{
    try
    {
        CryptoPP::AutoSeededRandomPool pool;
        LoginScheme::Decryptor decryptor;
        decryptor.AccessKey().Initialize(pool, CryptoPP::ASN1::secp256r1());
        LoginScheme::Encryptor encryptor(decryptor);
        // StringSink appends, so an old key in the caller's string has to go first.
        privateKey.clear();
        CryptoPP::StringSink privateSink(privateKey);
        decryptor.AccessKey().Save(privateSink);
        std::string publicKey;
        CryptoPP::StringSink publicSink(publicKey);
        encryptor.AccessPublicKey().Save(publicSink);
        publicKeyBase32 = encodeBase32(publicKey);
    }
    catch (const CryptoPP::Exception& error)
    {
        logPrint(LogError, "Master server channel: no key pair (%s)\n", error.what());
        return false;
    }
    return true;
}

std::string MasterCipher::decodeBase32(std::string_view text)
{
    std::string bytes;
    // The argument true pumps all the text through at once, so bytes is complete when the
    // constructor returns.
    CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size(), true,
                                  new CryptoPP::Base32Decoder(new CryptoPP::StringSink(bytes)));
    return bytes;
}

std::string MasterCipher::encodeBase32(std::string_view bytes)
{
    std::string text;
    CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
                                  new CryptoPP::Base32Encoder(new CryptoPP::StringSink(text)));
    return text;
}
