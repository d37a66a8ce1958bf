// The language tables data/languageCode/{ko,en}.bin read back record by record with bounds checks, and
// compared with their source, assets/text/language.tsv.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kLanguageDir = std::filesystem::path(CONTENT_RESOURCE_DIR) / "data" / "languageCode";
const std::filesystem::path kSource = std::filesystem::path(CONTENT_ASSETS_DIR) / "text" / "language.tsv";

using Records = std::vector<std::pair<std::string, std::string>>;

// Binary mode keeps byte offsets and line endings as stored. A file that cannot be opened gives an
// empty string, not an error, so callers notice it through their checks on the content.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Strings are a little-endian int32 byte length and the bytes; the file is key, text, key, text, ...
// Returns nothing when a length is negative or runs past the end, or the last record is cut short.
std::optional<Records> decode(const std::string& bytes) {
    Records records;
    size_t at = 0;
    auto readString = [&](std::string& out) {
        // The offset never passes the end, so this unsigned subtraction cannot wrap.
        if (bytes.size() - at < 4) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        // Assembled byte by byte, so the result does not depend on the host's byte order: 2C 01 00
        // 00 gives 44 + 256 = 300. The unsigned view above keeps bytes from 0x80 up from being
        // sign-extended.
        const int32_t length =
            static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        at += 4;
        // Compared with the bytes left rather than added to the offset. A length equal to what is
        // left passes, as the last string ends right at the end of the file.
        if (length < 0 || static_cast<size_t>(length) > bytes.size() - at) return false;
        out.assign(bytes, at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        return true;
    };
    // Input may end only between records. Empty input therefore decodes to an empty list, not to
    // nothing.
    while (at < bytes.size()) {
        std::string key, text;
        if (!readString(key) || !readString(text)) return std::nullopt;
        records.emplace_back(std::move(key), std::move(text));
    }
    return records;
}

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length. 0xEA shifted right by 4 is 0xE, so three bytes;
        // a stray continuation byte such as 0x80 matches no pattern and gives 0.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Also keeps the continuation loop below inside the string when the last character is cut
        // off.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}

// Rows of language.tsv: key, ko, en.
std::vector<std::vector<std::string>> sourceRows() {
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(readFile(kSource));
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        // getline yields no cell after a trailing tab, so a row with an empty last column has two
        // cells and fails the test's size check.
        for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
        // Comments and blank lines are skipped before this, so the header is the first line that
        // is neither.
        if (header) {
            header = false;
            continue;
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST(LanguageFiles, BothTablesReadBackAsTheSourceRowsInOrder) {
    const auto rows = sourceRows();
    // Without this, a missing source and a missing table would both be empty and compare as equal.
    ASSERT_GT(rows.size(), 10u);
    for (int column : {1, 2}) {
        const std::string code = column == 1 ? "ko" : "en";
        SCOPED_TRACE(code);
        const auto records = decode(readFile(kLanguageDir / (code + ".bin")));
        ASSERT_TRUE(records.has_value()) << "the file does not end exactly after its last record";
        ASSERT_EQ(records->size(), rows.size());
        std::set<std::string> keys;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Must stay fatal: the lines below index the row's cells by column.
            ASSERT_EQ(rows[i].size(), 3u) << "source row " << i;
            EXPECT_EQ(records->at(i).first, rows[i][0]);
            EXPECT_EQ(records->at(i).second, rows[i][column]);
            EXPECT_TRUE(keys.insert(records->at(i).first).second) << "duplicate key " << records->at(i).first;
            EXPECT_FALSE(records->at(i).second.empty()) << records->at(i).first;
            EXPECT_TRUE(validUtf8(records->at(i).second)) << records->at(i).first;
            EXPECT_EQ(records->at(i).second.find('\n'), std::string::npos)
                << "line breaks are stored as backslash and n";
        }
    }
}

TEST(LanguageFiles, KoreanTableHoldsTheFiveReminderTexts) {
    const auto records = decode(readFile(kLanguageDir / "ko.bin"));
    ASSERT_TRUE(records.has_value());
    // The map keeps the first record of a repeated key.
    std::map<std::string, std::string> table(records->begin(), records->end());
    const std::pair<const char*, const char*> reminders[] = {
        {"push_training", "열심히 훈련하러 가볼까요?"},         {"push_gift", "선물함을 확인해 보세요!"},
        {"push_run", "더우시죠? 시원하게 달리기 한판!"},        {"push_board", "게시판에 새로운 글이 올라왔어요!"},
        {"push_store", "상점에 새로운 아이템이 갱신되었어요!"},
    };
    // Indexing a missing key inserts an empty text, so an absent record shows up as a failed
    // comparison.
    for (const auto& [key, text] : reminders) EXPECT_EQ(table[key], text) << key;
    EXPECT_EQ(table["app_name"], "폴짝마루");
}

} // namespace
