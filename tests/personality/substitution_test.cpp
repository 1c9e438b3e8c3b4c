/*
 * Tests the byte substitution used in personality files: a table where 13 single characters and
 * the CR LF pair each map to a control-byte code, plus the one-pass encode, decode, find and
 * append routines over it. EncodeByReplacements and DecodeByReplacements are a reference model
 * that applies the table as sequential ReplaceAll calls in table order. The CR LF entry is applied
 * only when line breaks are encoded. The single-pass routines are compared with this model on
 * fixed and seeded random texts. NonCodeBytes supplies the bytes that must pass through unchanged
 * in either mode.
 */
#include "personality/substitution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "personality/personality_files.h"
#include "services/text.h"
#include "test_support.h"

namespace qv {
namespace {

// The substitution as a chain of replacements over the whole text, one entry
// after the other in table order: what the single pass must equal.
std::string EncodeByReplacements(std::string text, LineBreakCode lineBreaks)
{
    // Runs only the entries before kLineBreakEntry, the single-character ones, so the CR LF entry
    // is handled last and only for LineBreakCode::Used.
    for (std::size_t i = 0; i < kLineBreakEntry; ++i) {
        const auto &e = PersonalitySubstitution[i];
        // Each ReplaceAll sees the output of the earlier ones, so any overlap that depends on
        // order would make the single pass disagree with this chain.
        text = ReplaceAll(text, e.plain, std::string(1, e.code), CompareMode::CaseSensitive);
    }
    if (lineBreaks == LineBreakCode::Used) {
        const auto &e = PersonalitySubstitution[kLineBreakEntry];
        text = ReplaceAll(text, e.plain, std::string(1, e.code), CompareMode::CaseSensitive);
    }
    return text;
}

std::string DecodeByReplacements(std::string text, LineBreakCode lineBreaks)
{
    // Decoding in the same order gives the same result as any order. Rule 3 keeps codes out of the
    // plain characters, and rule 4 keeps CR and LF out of the codes, so no decoded output can
    // match a later entry.
    for (std::size_t i = 0; i < kLineBreakEntry; ++i) {
        const auto &e = PersonalitySubstitution[i];
        text = ReplaceAll(text, std::string(1, e.code), e.plain, CompareMode::CaseSensitive);
    }
    if (lineBreaks == LineBreakCode::Used) {
        const auto &e = PersonalitySubstitution[kLineBreakEntry];
        text = ReplaceAll(text, std::string(1, e.code), e.plain, CompareMode::CaseSensitive);
    }
    return text;
}

// Every byte that is no code where line breaks are encoded: the line-break
// code is left out as well.
std::string NonCodeBytes()
{
    std::string bytes;
    // Filters with LineBreakCode::Used, the larger code set, so the result holds no code under
    // either mode.
    for (char c : test::AllBytes())
        if (!IsPersonalityCode(c, LineBreakCode::Used)) bytes += c;
    return bytes;
}

// The four rules are: 13 distinct plain characters, 14 distinct codes, no code that is also a
// plain character, and every code is a control byte that keys do not type and the headers do not
// contain.
TEST(PersonalitySubstitution, TableKeepsItsFourRules)
{
    std::set<char> characters, codes;
    for (std::size_t i = 0; i < PersonalitySubstitution.size(); ++i) {
        const auto &e = PersonalitySubstitution[i];
        codes.insert(e.code);
        // The line-break entry is the only one whose plain text is two bytes, so it is kept out of
        // the character set.
        if (i == kLineBreakEntry) {
            EXPECT_EQ(e.plain, "\r\n");
            continue;
        }
        ASSERT_EQ(e.plain.size(), 1u) << "entry " << i;
        characters.insert(e.plain[0]);
    }
    EXPECT_EQ(characters.size(), 13u);  // rule 1
    EXPECT_EQ(codes.size(), 14u);       // rule 2
    for (char code : codes) {
        // The cast to unsigned char makes the range checks independent of char signedness and
        // streams the byte as a number.
        const int value = static_cast<unsigned char>(code);
        EXPECT_EQ(characters.count(code), 0u) << value;  // rule 3
        // Rule 4: no key types these bytes, and the headers do not hold them.
        EXPECT_TRUE(value >= 1 && value < 32) << value;
        EXPECT_NE(value, 8) << "backspace";
        EXPECT_NE(value, 9) << "tab";
        EXPECT_NE(value, 10) << "LF";
        EXPECT_NE(value, 13) << "CR";
        EXPECT_NE(value, 27) << "escape";
        EXPECT_EQ(kMatchWordsHeader.find(code), std::string_view::npos) << value;
        EXPECT_EQ(kWontSayHeader.find(code), std::string_view::npos) << value;
    }
}

TEST(PersonalitySubstitution, EveryByteThatIsNoCodeComesBack)
{
    // Every non-code byte, then line breaks in every neighbourhood: pairs,
    // lone CR, lone LF, CR CR LF, LF CR, a CR at the very end.
    const std::string text =
        NonCodeBytes() + "a\r\nb\rc\nd\r\r\ne\n\rf\r\n\r\n" + NonCodeBytes() + "\r";
    // Both modes must round-trip the same text, including lone CR, lone LF and a final CR that no
    // CR LF pair can absorb.
    for (const auto lineBreaks : {LineBreakCode::Used, LineBreakCode::NotUsed}) {
        const std::string encoded = EncodePersonalityText(text, lineBreaks);
        EXPECT_EQ(DecodePersonalityText(encoded, lineBreaks), text);
        for (std::size_t i = 0; i < kLineBreakEntry; ++i)
            EXPECT_EQ(encoded.find(PersonalitySubstitution[i].plain), std::string::npos) << i;
        // Under NotUsed the line-break code must not appear at all: NonCodeBytes never supplies
        // it, and the encoder must not write it.
        if (lineBreaks == LineBreakCode::Used)
            EXPECT_EQ(encoded.find("\r\n"), std::string::npos);
        else
            EXPECT_EQ(encoded.find(PersonalitySubstitution[kLineBreakEntry].code),
                      std::string::npos);
    }
}

TEST(PersonalitySubstitution, OnePassEqualsTheReplacementsInTableOrder)
{
    // A fixed seed keeps the random texts, and so any failure, reproducible.
    std::mt19937 random(4);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::string> texts = {"", "\r\n", "the\r\nend\r\n", test::AllBytes(),
                                      "Hi\r\n\r\n* MatchWords:\r\ncat\r\n"};
    for (int n = 0; n < 20; ++n) {
        std::string t;
        for (int i = 0; i < 300; ++i) {
            // Plenty of CR, LF and code bytes among the random ones.
            const int pick = byte(random);
            // About 40 of 256 draws take one of the four listed bytes by pick % 4 (for example,
            // pick 6 takes index 2). The other draws take a second, independent byte, so every
            // value can occur.
            t += pick < 40 ? "\r\n\x12\x01"[pick % 4] : static_cast<char>(byte(random));
        }
        texts.push_back(t);
    }
    for (const std::string &t : texts) {
        for (const auto lineBreaks : {LineBreakCode::Used, LineBreakCode::NotUsed}) {
            const bool used = lineBreaks == LineBreakCode::Used;
            EXPECT_EQ(EncodePersonalityText(t, lineBreaks), EncodeByReplacements(t, lineBreaks))
                << "encode, line breaks " << used << ", text of " << t.size();
            // Decoding is compared on raw random text too, not only on encoder output, so stray
            // code bytes in arbitrary input decode the same way.
            EXPECT_EQ(DecodePersonalityText(t, lineBreaks), DecodeByReplacements(t, lineBreaks))
                << "decode, line breaks " << used << ", text of " << t.size();
        }
    }
}

TEST(PersonalitySubstitution, PlainBytesDecodeAsThemselves)
{
    // A file stored without the substitution loads as its own text.
    const std::string plain = NonCodeBytes() + "\r\n";
    EXPECT_EQ(DecodePersonalityText(plain, LineBreakCode::Used), plain);
    EXPECT_EQ(DecodePersonalityText(plain, LineBreakCode::NotUsed), plain);
}

TEST(PersonalitySubstitution, FindsTheFirstCodeByteOfTheEncodingInUse)
{
    for (const auto lineBreaks : {LineBreakCode::Used, LineBreakCode::NotUsed}) {
        // A result of 0 means no code byte was found, for an empty text as well.
        EXPECT_EQ(FindPersonalityCode(NonCodeBytes(), lineBreaks), 0);
        EXPECT_EQ(FindPersonalityCode("", lineBreaks), 0);
    }
    for (std::size_t i = 0; i < PersonalitySubstitution.size(); ++i) {
        const char code = PersonalitySubstitution[i].code;
        // The code sits at index 4 after the four bytes "ab\r\n", and the expected result is 5, so
        // FindPersonalityCode reports one-based positions.
        const std::string text = "ab\r\n" + std::string(1, code) + "c" + std::string(1, code);
        for (const auto lineBreaks : {LineBreakCode::Used, LineBreakCode::NotUsed}) {
            // Without encoded line breaks the line-break code is an ordinary byte.
            const bool isCode = i != kLineBreakEntry || lineBreaks == LineBreakCode::Used;
            EXPECT_EQ(IsPersonalityCode(code, lineBreaks), isCode) << int(code);
            EXPECT_EQ(FindPersonalityCode(text, lineBreaks), isCode ? 5 : 0) << int(code);
            std::string out = "kept";
            EXPECT_EQ(AppendEncodedPersonalityText(out, text, lineBreaks), !isCode) << int(code);
            EXPECT_EQ(out, "kept" + EncodePersonalityText(text, lineBreaks));
            EXPECT_TRUE(AppendEncodedPersonalityText(out, NonCodeBytes(), lineBreaks));
        }
    }
}

TEST(PersonalitySubstitution, TheLineBreakCodeComesBackWhereLineBreaksAreNotEncoded)
{
    // Under NotUsed, the byte written twice here must survive encoding, so both copies are counted
    // afterwards. It must also decode back unchanged.
    const std::string text = NonCodeBytes() + "\x12\r\n\x12";
    const std::string encoded = EncodePersonalityText(text, LineBreakCode::NotUsed);
    EXPECT_EQ(std::count(encoded.begin(), encoded.end(), '\x12'), 2);
    EXPECT_EQ(DecodePersonalityText(encoded, LineBreakCode::NotUsed), text);
}

}  // namespace
}  // namespace qv
