// The container routines against values computed independently (Python's binascii.crc_hqx
// and a direct transcription of the key stream), and their failure modes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "CategoryTable.h"
#include "ContainerCodec.h"
#include "ContainerHeader.h"
#include "Crc16.h"
#include "KeyStream.h"

namespace filestore {
namespace {

// Copies the characters one for one into bytes, with no terminator, so "123456789" gives nine
// bytes.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Byte i is (i * 7 + 3) truncated to eight bits by the cast, e.g. i = 0 gives 3, i = 1 gives 10
// and i = 37 gives 262 - 256 = 6, so the data varies but every run sees the same bytes.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return bytes;
}

// A tag text that MakeTag refuses fails the test through EXPECT_TRUE, yet the zero-initialised tag
// is still returned so the calling test goes on.
ContainerTag Tag(const std::string& text) {
    ContainerTag tag{};
    EXPECT_TRUE(MakeTag(text, tag));
    return tag;
}

// One checksum case, named so SCOPED_TRACE shows which row failed.
struct CrcCase {
    const char* name;
    std::vector<uint8_t> data;
    uint16_t expected;  // binascii.crc_hqx(data, 0xFFFF)
};

// Each case is checked twice, once with a single Crc16Update over the buffer and once byte by byte
// with Crc16Step, so the table-driven and stepwise paths must agree with each other and with the
// reference value.
TEST(Crc16, MatchesIndependentImplementation) {
    std::vector<uint8_t> allBytes(256);
    for (int i = 0; i < 256; ++i) {
        allBytes[i] = static_cast<uint8_t>(i);
    }
    // The empty case expects 0xFFFF, the start value itself, because no byte is ever mixed in.
    const CrcCase cases[] = {
        {"empty", {}, 0xFFFF},
        {"check text", Bytes("123456789"), 0x29B1},
        {"one zero byte", {0x00}, 0xE1F0},
        {"one letter", Bytes("A"), 0xB915},
        {"every byte value", allBytes, 0x3FBD},
        {"1003 pattern bytes", Pattern(1003), 0x8EF3},
        {"37 bytes 0xFF", std::vector<uint8_t>(37, 0xFF), 0xE73F},
    };
    for (const CrcCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Crc16Update(kCrc16Start, c.data.data(), c.data.size()), c.expected);
        // Feeding bytes one at a time from the same start must reach the same value as the
        // whole-buffer call.
        uint16_t stepped = kCrc16Start;
        for (uint8_t b : c.data) {
            stepped = Crc16Step(stepped, b);
        }
        EXPECT_EQ(stepped, c.expected);
    }
}

TEST(Crc16, ContinuesFromAnyStartAndSplit) {
    // Entry 0 being zero and entry 1 being 0x1021 shows the table is built for the polynomial
    // 0x1021, the one crc_hqx uses.
    EXPECT_EQ(kCrc16Table[0], 0);
    EXPECT_EQ(kCrc16Table[1], 0x1021);
    const std::vector<uint8_t> check = Bytes("123456789");
    // A start other than kCrc16Start is honoured, so the start argument is not ignored or forced.
    EXPECT_EQ(Crc16Update(0x1D0F, check.data(), check.size()), 0xE5CC);  // crc_hqx(.., 0x1D0F)

    const std::vector<uint8_t> data = Pattern(1003);
    // Splits fall on either side of 8 and next to both ends; using the first part's CRC as the
    // start for the rest must give the whole-buffer value, which lets callers checksum data in
    // pieces.
    for (size_t split : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{500}, size_t{1002}}) {
        SCOPED_TRACE(split);
        const uint16_t first = Crc16Update(kCrc16Start, data.data(), split);
        EXPECT_EQ(Crc16Update(first, data.data() + split, data.size() - split), 0x8EF3);
    }
}

// A header with fixed fields whose CRC Python computed over the same 32 bytes.
ContainerHeader KnownHeader() {
    ContainerHeader header;
    header.magic = kContainerMagic;
    // This CRC holds only for exactly these field values and zero reserved bytes; changing any
    // assignment here also breaks the layout and verify tests.
    header.headerCrc = 0xC162;
    header.timestamp = 0x12345678;
    header.bodySize = 16;
    header.bodyCrc = 0xCF6B;
    header.category = kCategoryAccount;
    header.tag = Tag("ACCOUNT");
    return header;
}

TEST(ContainerHeader, LaysOutFieldsLittleEndian) {
    // Bytes 0 to 3 are the magic in little-endian order, 4 to 7 the header CRC as a 32-bit field
    // (0xC162 gives 62 C1 00 00), 8 to 11 the timestamp, 12 to 15 the body size 16, 16 to 19 the
    // body CRC, byte 20 the category, 21 to 23 reserved, and 24 to 31 the tag padded with zeros,
    // 32 bytes in all.
    const HeaderBytes expected = {0x31, 0x46, 0x4E, 0x5A, 0x62, 0xC1, 0x00, 0x00,  //
                                  0x78, 0x56, 0x34, 0x12, 0x10, 0x00, 0x00, 0x00,  //
                                  0x6B, 0xCF, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  //
                                  'A',  'C',  'C',  'O',  'U',  'N',  'T',  0x00};
    const ContainerHeader header = KnownHeader();
    EXPECT_EQ(header.ToBytes(), expected);
    // Parsing the bytes and writing them back must give the same 32 bytes.
    EXPECT_EQ(ContainerHeader::FromBytes(expected).ToBytes(), expected);
    EXPECT_EQ(VerifyHeader(header), 0);
}

TEST(ContainerHeader, ReservedBytesAreKeptAndNotTested) {
    ContainerHeader header = KnownHeader();
    // The three reserved bytes sit inside the checksummed range, so they need their own CRC, but
    // VerifyHeader accepts them whatever their values.
    header.reserved = {9, 8, 7};
    header.headerCrc = 0x4045;  // Python, over the header with these reserved bytes
    EXPECT_EQ(VerifyHeader(header), 0);
    // The reserved bytes must also survive a serialise and parse round trip.
    EXPECT_EQ(VerifyHeader(ContainerHeader::FromBytes(header.ToBytes())), 0);
}

// The CRC a header would need to pass, so a case can break one thing only.
uint32_t CorrectCrc(ContainerHeader header) {
    // The header CRC is computed with its own field set to zero, so the field is cleared before
    // serialising; the result is widened to match the 32-bit field.
    header.headerCrc = 0;
    const HeaderBytes bytes = header.ToBytes();
    return Crc16Update(kCrc16Start, bytes.data(), bytes.size());
}

TEST(ContainerHeader, VerifyRejectsEachFault) {
    struct Fault {
        const char* name;
        void (*apply)(ContainerHeader&);
    };
    // The two CRC faults on bytes 6 and 7 show that the upper half of the 32-bit CRC field must be
    // zero and is not simply ignored.
    const Fault faults[] = {
        {"magic", [](ContainerHeader& h) { h.magic = 0x5A4E4632; }},
        {"magic byte order", [](ContainerHeader& h) { h.magic = 0x31464E5A; }},
        {"header CRC", [](ContainerHeader& h) { h.headerCrc ^= 1; }},
        {"header CRC byte 6", [](ContainerHeader& h) { h.headerCrc |= 0x00010000; }},
        {"header CRC byte 7", [](ContainerHeader& h) { h.headerCrc |= 0x01000000; }},
        {"tag changed under the CRC", [](ContainerHeader& h) { h.tag[7] = 1; }},
        {"category 0",
         [](ContainerHeader& h) {
             // The CRC is recomputed after changing the category, so only the category check is
             // left to reject it.
             h.category = 0;
             h.headerCrc = CorrectCrc(h);
         }},
        {"category 5",
         [](ContainerHeader& h) {
             h.category = 5;
             h.headerCrc = CorrectCrc(h);
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Each fault starts from a fresh valid header, so exactly one thing is broken per case.
        ContainerHeader header = KnownHeader();
        fault.apply(header);
        EXPECT_EQ(VerifyHeader(header), -1);
    }
}

TEST(ContainerHeader, BuildFillsEveryFieldAndStampsTheTime) {
    // Seconds since the epoch truncated to 32 bits, the same width as the timestamp field; the two
    // readings bracket the build call.
    const auto seconds = [] {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count());
    };
    const uint32_t before = seconds();
    ContainerHeader header;
    // Arguments are tag, category, body CRC, body size and the header to fill; the call returns 0
    // on success.
    ASSERT_EQ(BuildHeader(Tag("PROFILE"), kCategoryProfile, 0xABCD, 77, header), 0);
    const uint32_t after = seconds();
    EXPECT_EQ(header.magic, kContainerMagic);
    EXPECT_EQ(header.bodySize, 77u);
    EXPECT_EQ(header.bodyCrc, 0xABCDu);
    EXPECT_EQ(header.category, kCategoryProfile);
    EXPECT_EQ(header.tag, Tag("PROFILE"));
    EXPECT_GE(header.timestamp, before);
    EXPECT_LE(header.timestamp, after);
    // The stored CRC must equal one computed over the finished header with the CRC field zeroed.
    EXPECT_EQ(header.headerCrc, CorrectCrc(header));
    EXPECT_EQ(VerifyHeader(header), 0);
}

TEST(ContainerHeader, BuildRefusesUnknownCategoryAndLeavesHeader) {
    // 0, 5 and 255 all lie outside the codes 1 to 4 that the category table test finds.
    for (uint8_t category : {uint8_t{0}, uint8_t{5}, uint8_t{255}}) {
        ContainerHeader header = KnownHeader();
        EXPECT_EQ(BuildHeader(Tag("X"), category, 0, 0, header), -1);
        // Whole serialised bytes are compared because a refused build must leave every field as it
        // was.
        EXPECT_EQ(header.ToBytes(), KnownHeader().ToBytes());
    }
}

struct StreamCase {
    const char* name;
    uint8_t category;
    const char* tag;
    std::vector<uint8_t> plain;
    std::vector<uint8_t> stored;  // scrambled by a Python transcription of the key stream
    // Also the body CRC put into the header; for the account case it equals KnownHeader's 0xCF6B,
    // whose 16-byte body size matches this 16-character plain text.
    uint16_t bodyCrc;
};

std::vector<StreamCase> StreamCases() {
    return {
        {"account",
         kCategoryAccount,
         "ACCOUNT",
         Bytes("{\"user\":\"alice\"}"),
         {0x92, 0x91, 0x7A, 0x7A, 0x62, 0x72, 0x10, 0xB6, 0x47, 0x89, 0xFC, 0x16, 0x18, 0x60, 0x9D,
          0x8C},
         0xCF6B},
        {"model data 42",
         kCategoryProfile,
         "42",
         Bytes("profile body"),
         {0x8A, 0x51, 0xB4, 0x23, 0x57, 0x72, 0xA6, 0x3A, 0xAE, 0x95, 0xD1, 0xB9},
         0xAEBE},
        {"application configuration",
         kCategoryAppConfig,
         "APPCONF",
         {0x00, 0x01, 0xFE, 0xFF},
         {0x42, 0x08, 0x45, 0x86},
         0x9DCE},
    };
}

// Writing and reading each start a fresh KeyStream from the same header and work in place on one
// buffer, so scrambling and then unscrambling must give the plain bytes back.
TEST(KeyStream, ScramblesAsTheIndependentTranscription) {
    for (const StreamCase& c : StreamCases()) {
        SCOPED_TRACE(c.name);
        ContainerHeader header;
        ASSERT_EQ(BuildHeader(Tag(c.tag), c.category, c.bodyCrc,
                              static_cast<uint32_t>(c.plain.size()), header),
                  0);
        std::vector<uint8_t> body = c.plain;
        KeyStream writing;
        ASSERT_EQ(StartKeyStream(header, writing), 0);
        ASSERT_EQ(ScrambleBody(header, writing, body.data(), body.size()), 0);
        EXPECT_EQ(body, c.stored);
        // After scrambling, the stream's check register must end at the body CRC the header
        // carries.
        EXPECT_EQ(writing.checkRegister, c.bodyCrc);
        EXPECT_EQ(VerifyBody(header, writing), 0);

        KeyStream reading;
        ASSERT_EQ(StartKeyStream(header, reading), 0);
        ASSERT_EQ(UnscrambleBody(header, reading, body.data(), body.size()), 0);
        EXPECT_EQ(body, c.plain);
        EXPECT_EQ(VerifyBody(header, reading), 0);
    }
}

// The body CRC is taken over the plain bytes, so VerifyBody succeeds only when unscrambling gives
// back exactly those bytes.
ContainerHeader HeaderFor(const std::vector<uint8_t>& plain) {
    ContainerHeader header;
    EXPECT_EQ(BuildHeader(Tag("PROFILE"), kCategoryProfile,
                          Crc16Update(kCrc16Start, plain.data(), plain.size()),
                          static_cast<uint32_t>(plain.size()), header),
              0);
    return header;
}

// The body is taken by value and the scrambled copy returned, so the caller's plain bytes stay as
// they are.
std::vector<uint8_t> Scrambled(const ContainerHeader& header, std::vector<uint8_t> body) {
    KeyStream stream;
    EXPECT_EQ(StartKeyStream(header, stream), 0);
    EXPECT_EQ(ScrambleBody(header, stream, body.data(), body.size()), 0);
    return body;
}

TEST(KeyStream, OneStoredByteChangesItsPlainByteAndTheKeyAfterIt) {
    const std::vector<uint8_t> plain = Pattern(64);
    const ContainerHeader header = HeaderFor(plain);
    const std::vector<uint8_t> stored = Scrambled(header, plain);

    std::vector<uint8_t> middle = stored;
    // Flipping bit 0 of stored byte 20 shows how damage spreads through the key stream.
    middle[20] ^= 0x01;
    KeyStream stream;
    ASSERT_EQ(StartKeyStream(header, stream), 0);
    ASSERT_EQ(UnscrambleBody(header, stream, middle.data(), middle.size()), 0);
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 20, middle.begin()));
    // Byte 20 comes back with the same bit flipped, so that position's key did not depend on the
    // damaged byte.
    EXPECT_EQ(middle[20], plain[20] ^ 0x01);
    // At least one later byte differs, so the key after a position depends on the stored bytes
    // before it.
    EXPECT_FALSE(std::equal(plain.begin() + 21, plain.end(), middle.begin() + 21));
    // The damaged result no longer matches the header's body CRC.
    EXPECT_EQ(VerifyBody(header, stream), -1);

    std::vector<uint8_t> last = stored;
    last.back() ^= 0x80;
    // The same stream object is started again before reuse, so it carries nothing over from the
    // first pass.
    ASSERT_EQ(StartKeyStream(header, stream), 0);
    ASSERT_EQ(UnscrambleBody(header, stream, last.data(), last.size()), 0);
    // Damage in the last byte has no later key to disturb, so only that byte changes, yet the CRC
    // check still fails.
    EXPECT_TRUE(std::equal(plain.begin(), plain.end() - 1, last.begin()));
    EXPECT_EQ(last.back(), plain.back() ^ 0x80);
    EXPECT_EQ(VerifyBody(header, stream), -1);
}

TEST(KeyStream, RoutinesRefuseADamagedHeaderAndLeaveTheBytes) {
    const std::vector<uint8_t> plain = Pattern(16);
    ContainerHeader header = HeaderFor(plain);
    KeyStream stream;
    ASSERT_EQ(StartKeyStream(header, stream), 0);
    // The stream was started while the header was valid; flipping a CRC bit afterwards shows that
    // each routine checks the header again.
    header.headerCrc ^= 0x0100;

    KeyStream untouched;
    EXPECT_EQ(StartKeyStream(header, untouched), -1);
    std::vector<uint8_t> body = plain;
    // Scrambling and unscrambling are refused before touching a byte, even with a stream that
    // started successfully.
    EXPECT_EQ(ScrambleBody(header, stream, body.data(), body.size()), -1);
    EXPECT_EQ(body, plain);
    EXPECT_EQ(UnscrambleBody(header, stream, body.data(), body.size()), -1);
    EXPECT_EQ(body, plain);
    EXPECT_EQ(VerifyBody(header, stream), -1);
}

TEST(ContainerCodec, EmptyBodyIsAHeaderAlone) {
    std::vector<uint8_t> container;
    ASSERT_EQ(EncodeContainer(kCategoryAccount, Tag("ACCOUNT"), nullptr, 0, container), 0);
    ASSERT_EQ(container.size(), kContainerHeaderSize);
    HeaderBytes bytes{};
    std::copy(container.begin(), container.end(), bytes.begin());
    ContainerHeader header;
    ASSERT_EQ(CheckContainerHeader(bytes, kCategoryAccount, header), 0);
    EXPECT_EQ(header.bodySize, 0u);
    // 0xFFFF is the CRC of zero bytes, as in the empty checksum case.
    EXPECT_EQ(header.bodyCrc, 0xFFFFu);
    // A null body with length 0 decodes successfully.
    EXPECT_EQ(DecodeBody(header, nullptr, 0), 0);
}

TEST(ContainerCodec, RoundTripsAndChecksCategoryAndSize) {
    const std::vector<uint8_t> plain = Pattern(5000);
    std::vector<uint8_t> container;
    ASSERT_EQ(
        EncodeContainer(kCategoryAppConfig, Tag("APPCONF"), plain.data(), plain.size(), container),
        0);
    ASSERT_EQ(container.size(), kContainerHeaderSize + plain.size());
    HeaderBytes bytes{};
    std::copy(container.begin(), container.begin() + kContainerHeaderSize, bytes.begin());

    ContainerHeader header;
    // An intact header is still refused when its category is not the one the caller expects.
    EXPECT_EQ(CheckContainerHeader(bytes, kCategoryAccount, header), -1);
    ASSERT_EQ(CheckContainerHeader(bytes, kCategoryAppConfig, header), 0);
    std::vector<uint8_t> body(container.begin() + kContainerHeaderSize, container.end());
    // A body one byte shorter than the header's size is refused.
    EXPECT_EQ(DecodeBody(header, body.data(), body.size() - 1), -1);
    ASSERT_EQ(DecodeBody(header, body.data(), body.size()), 0);
    EXPECT_EQ(body, plain);
}

TEST(ContainerCodec, SameInputsSameBodyOtherTagOtherBody) {
    const std::vector<uint8_t> plain = Bytes("the same record text");
    const auto bodyOf = [&](const char* tag) {
        std::vector<uint8_t> container;
        EXPECT_EQ(
            EncodeContainer(kCategoryProfile, Tag(tag), plain.data(), plain.size(), container), 0);
        return std::vector<uint8_t>(container.begin() + kContainerHeaderSize, container.end());
    };
    // Equal inputs must give equal bodies, and a different tag must give a different body, so the
    // tag feeds the key stream.
    EXPECT_EQ(bodyOf("7"), bodyOf("7"));
    EXPECT_NE(bodyOf("7"), bodyOf("8"));
}

TEST(ContainerCodec, RefusesUnknownCategoryAndLeavesOutput) {
    const std::vector<uint8_t> plain = Bytes("x");
    // The output starts with bytes in it, so the test can show that a refused call leaves it
    // unchanged.
    std::vector<uint8_t> container = {1, 2, 3};
    EXPECT_EQ(EncodeContainer(0, Tag("T"), plain.data(), plain.size(), container), -1);
    EXPECT_EQ(EncodeContainer(6, Tag("T"), plain.data(), plain.size(), container), -1);
    EXPECT_EQ(container, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(CategoryTable, SeedsAndTagsFitTheFormat) {
    // Codes 1 to 4 must each have a row; 0 and 5 must have none.
    for (uint8_t code = 1; code <= 4; ++code) {
        const CategoryRow* row = FindCategory(code);
        ASSERT_NE(row, nullptr);
        // Every seed text is 6 to 10 characters long.
        EXPECT_GE(std::strlen(row->seedText), 6u);
        EXPECT_LE(std::strlen(row->seedText), 10u);
        EXPECT_LE(std::strlen(row->fixedTag), kMaxTagTextLength);
    }
    EXPECT_EQ(FindCategory(0), nullptr);
    EXPECT_EQ(FindCategory(5), nullptr);
    ContainerTag tag{};
    // Eight characters do not fit; seven do, and byte 7 is then the terminating zero.
    EXPECT_FALSE(MakeTag("12345678", tag));
    EXPECT_TRUE(MakeTag("-999999", tag));
    EXPECT_EQ(tag[7], 0);
}

}  // namespace
}  // namespace filestore
