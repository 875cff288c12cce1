/*
 * Tests the language-text module and a check on the shipped English texts. LangList::Parse turns
 * "[Section]" headers and "<Key> text" lines into entries that Get looks up by section and key.
 * LoadLanguage fills the global CurrentLang that GetLangText reads, and reports a failed load
 * through the loaded MS_CantFindLangFile text. A regex scan of the source tree collects each
 * literal key the program looks up, directly or through local wrappers, and checks it against the
 * parsed English file. Path builders, FormatLangText and FormatDuration are checked on worked
 * values.
 */
#include "lang/language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "support/test_images.h"

namespace orvik {
namespace {

TEST(Language, HeadersEntriesAndLookup) {
  LangList list;
  // The input mixes CRLF and LF endings and holds one case of each rule. A line before any header
  // is dropped, headers and keys match in any case, and space around keys and texts is trimmed. A
  // key ends at the first '>'. A line with no '>' gives no entry, and neither does a line starting
  // with ';'.
  list.Parse(
      "<Orphan> before any header\r\n"
      "[Options] texts of the options\r\n"
      "   <MS_KeysMustBeDiff>   Keys differ  \r\n"
      "<ms_keysmustbediff> second one\n"
      "[options]\n"
      "<AfterLowerCase> still options\n"
      "[Info]\n"
      "<FormCaption> Image info\n"
      "<NoClose  text without a bracket\n"
      "<a>b>c\n"
      "<Empty>\n"
      "; a comment\n"
      "[Download]\n"
      "< FormCaption >Download$DNow\n");
  EXPECT_EQ(list.Get(LangSection::kOptions, "MS_KeysMustBeDiff"), "Keys differ");
  // Both spellings are stored, as the count below shows, so Get returns the first entry whose key
  // matches when case is ignored.
  EXPECT_EQ(list.Get(LangSection::kOptions, "ms_KEYSmustbediff"), "Keys differ")
      << "the first of two, whatever the case";
  EXPECT_EQ(list.Get(LangSection::kOptions, "AfterLowerCase"), "still options");
  EXPECT_EQ(list.Get(LangSection::kInfo, "FormCaption"), "Image info");
  EXPECT_EQ(list.Get(LangSection::kDownload, "FormCaption"), "Download$DNow");
  EXPECT_EQ(list.Get(LangSection::kInfo, "a"), "b>c");
  EXPECT_EQ(list.Get(LangSection::kInfo, "Empty"), "");
  EXPECT_EQ(list.Get(LangSection::kInfo, "NoClose"), "");
  EXPECT_EQ(list.Get(LangSection::kAll, "Orphan"), "");
  EXPECT_EQ(list.Get(LangSection::kInfo, "Missing"), "");
  // Seven entries: both MS_KeysMustBeDiff lines, AfterLowerCase, the two FormCaption lines, "a"
  // and the empty "Empty". The orphan, the NoClose line and the comment add nothing.
  EXPECT_EQ(list.Entries().size(), 7u);

  // Parse starts over, so the previous entries are gone, and without a header line "<Key>" has no
  // section to go in.
  list.Parse("no sections at all\n<Key> text\n");
  EXPECT_TRUE(list.Entries().empty());
  // The expected value is the same letter as the two UTF-8 bytes C3 84.
  list.Parse("[All]\n<B_Ok> \xC4hm\n");  // Latin-1 becomes UTF-8
  EXPECT_EQ(list.Get(LangSection::kAll, "B_Ok"), "\xC3\x84hm");
}

TEST(Language, LoadingAMissingFileKeepsTheTextsAndSaysSo) {
  const std::string dir = test::MakeTempDir();
  std::string message = "unset";
  // Freeing the global texts first means MS_CantFindLangFile is not loaded, so the failure has no
  // text to format.
  CurrentLang().Free();
  EXPECT_FALSE(LoadLanguage(dir + "/none.lng", &message));
  EXPECT_EQ(message, "") << "no language yet: the message itself is empty";
  { std::ofstream(dir + "/mine.lng") << "[Options]\n<MS_CantFindLangFile> No file %s here\n"; }
  // The ofstream temporary in the braces above is closed, and so written out, before this load
  // reads the file.
  ASSERT_TRUE(LoadLanguage(dir + "/mine.lng", &message));
  // The failed load keeps the texts of mine.lng, and its MS_CantFindLangFile text gets the missing
  // path in place of %s.
  EXPECT_FALSE(LoadLanguage(dir + "/gone.lng", &message));
  EXPECT_EQ(message, "No file " + dir + "/gone.lng here");
  EXPECT_EQ(GetLangText(LangSection::kOptions, "MS_CantFindLangFile"), "No file %s here");
  // Each path is the folder, then the language name in lower case, then a fixed extension: .lng
  // for texts, .qch for help and .bmp for the flag.
  EXPECT_EQ(LangFilePath("/p/language/", "English"), "/p/language/english.lng");
  EXPECT_EQ(LangHelpPath("/p/language/", "English"), "/p/language/english.qch");
  EXPECT_EQ(LangFlagPath("/p/language/", "English"), "/p/language/english.bmp");
  // Placeholders are filled in order from the list, whatever their letter. "%%" gives one '%', and
  // a placeholder left without an argument stays as written.
  EXPECT_EQ(FormatLangText("Pocket %d (%d) 100%%", {"2", "0"}), "Pocket 2 (0) 100%");
  EXPECT_EQ(FormatLangText("%s and %s", {"one"}), "one and %s");
  // Frees the global texts again so later tests do not see those of mine.lng.
  CurrentLang().Free();
  std::filesystem::remove_all(dir);
}

// Reads a whole file in binary mode, so CR bytes and non-ASCII bytes reach Parse unchanged.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The section a LangSection::kX names, or -1.
int SectionNamed(const std::string& kName) {
  // Compares each section's display name, with spaces and slashes removed, to the spelling that
  // follows "LangSection::k" in source. A -1 result fails the EXPECT_GE in KeysLookedUp.
  for (int s = 0; s < kLangSectionCount; ++s) {
    std::string name = LangSectionName(static_cast<LangSection>(s));
    std::erase_if(name, [](char c) { return c == ' ' || c == '/'; });
    if (name == kName) return s;
  }
  return -1;
}

using SectionKey = std::pair<int, std::string>;

// The keys a source file looks up with a literal: GetLangText(LangSection::kX, "Key") and the
// engine's messages and progress captions, and through the file's own text wrappers, such as
// `QString MainText(const char* key)` or `auto text = [](const char* key) {...}` around
// GetLangText, or around another such wrapper.
void KeysLookedUp(const std::string& text, std::vector<SectionKey>& direct,
                  std::vector<SectionKey>& wrapped) {
  // Group 1 is the section and group 2 the key. A literal holding '%' does not match at all.
  const std::regex byName(
      R"re((?:GetLangText|ShowLangMessage|ProgressStart)\(\s*LangSection::k(\w+),\s*"([^"%]+)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), byName), end; it != end; ++it) {
    const int section = SectionNamed((*it)[1].str());
    EXPECT_GE(section, 0) << (*it)[1].str();
    direct.push_back({section, (*it)[2].str()});
  }
  // A function or lambda of one text parameter whose first statement passes it on.
  const std::string head =
      R"re((?:(\w+)\s*\(|auto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\()\s*(?:const\s+)?)re"
      R"re((?:char\s*\*|std::string\s*&|QString\s*&)\s*(\w+)[^)]*\)\s*(?:const\s*)?\{\s*)re"
      R"re((?:return\s+)?[^;{}]*?)re";
  std::map<std::string, int> wrappers;
  // In head, group 1 is a function's name, group 2 a lambda's name and group 3 its one text
  // parameter. The lazy tail lets the call sit after "return" or other text in the first
  // statement, but not past ';', '{' or '}'. The \3 back-reference requires that parameter itself
  // to be passed as the key, and group 4 is the section the wrapper uses.
  const std::regex aroundLookup(head + R"re(GetLangText\(\s*LangSection::k(\w+),\s*\3\b)re");
  for (std::sregex_iterator it(text.begin(), text.end(), aroundLookup), end; it != end; ++it) {
    // Maps each wrapper to its section index. A second definition of the same name overwrites the
    // first.
    wrappers[(*it)[1].matched ? (*it)[1].str() : (*it)[2].str()] = SectionNamed((*it)[4].str());
  }
  // Repeats passes until one adds no new name, so a wrapper around a wrapper is found at any depth
  // and takes the section of the one it calls. The loop ends because each repeated pass adds a
  // name, and the names in a file are finite.
  for (bool more = true; more;) {
    more = false;
    // Walks a copy of the map, so names added during a pass are searched for in the next pass.
    for (const auto& [inner, section] : std::map<std::string, int>(wrappers)) {
      const std::regex around(head + "\\b" + inner + R"re(\(\s*\3\b)re");
      for (std::sregex_iterator it(text.begin(), text.end(), around), end; it != end; ++it) {
        const std::string name = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        // emplace keeps an existing entry, so a name already known keeps its first section.
        more |= wrappers.emplace(name, section).second;
      }
    }
  }
  for (const auto& [name, section] : wrappers) {
    // A whole literal argument, not the start of a key built from parts.
    const std::regex call("\\b" + name + R"re(\(\s*"([^"%]+)"\s*[,)])re");
    // The literal must be followed by ',' or ')', so a call such as Text("Prefix" + n) adds
    // nothing.
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      wrapped.push_back({section, (*it)[1].str()});
    }
  }
}

// Every text the program asks for, and every one the game's windows name, is in the shipped
// English file.
TEST(Language, EnglishFileHoldsEveryKey) {
  LangList english;
  english.Parse(ReadAll(std::filesystem::path(ORVIK_SOURCE_DIR) / "data/language/english.lng"));
  std::vector<SectionKey> wanted;
  std::vector<SectionKey> wrapped;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(ORVIK_SOURCE_DIR) / "src")) {
    if (!entry.is_regular_file()) continue;
    KeysLookedUp(ReadAll(entry.path()), wanted, wrapped);
  }
  // Stops the test when the wrapper regexes find no call at all, since the wrapped keys would then
  // go unchecked.
  ASSERT_FALSE(wrapped.empty()) << "the local text wrappers went unseen";
  wanted.insert(wanted.end(), wrapped.begin(), wrapped.end());
  ASSERT_FALSE(wanted.empty());
  // The texts of the windows, by section.
  const std::vector<std::pair<int, std::vector<std::string>>> named = {
      {0, {"B_Ok", "B_Cancel", "B_Close"}},
      {1,
       {"MI_File",
        "MI_FileOpen",
        "MI_FileSave",
        "MI_FileSaveAs",
        "MI_FileSaveImage",
        "MI_FileDownload",
        "MI_Game",
        "MI_GameWin1",
        "MI_GameWin2",
        "MI_GameThumb",
        "MI_GameBkg",
        "MI_GameInfo",
        "MI_GameArrange",
        "MI_GameFindLost",
        "MI_GameGlass",
        "MI_Pockets",
        "MI_PocketsPocket1",
        "MI_PocketsPocket2",
        "MI_PocketsPocket3",
        "MI_PocketsPocket4",
        "MI_PocketsTile",
        "MI_PocketsCascade",
        "MI_Options",
        "MI_Help",
        "MI_HelpCont",
        "MI_HelpQuick",
        "MI_HelpHomePage",
        "MI_HelpProductHomePage",
        "MI_HelpReport",
        "MI_HelpCredits",
        "MI_HelpAbout",
        "MI_FullScreen",
        "MI_Min",
        "MI_Exit",
        "MI_ContextBkg",
        "MI_ContextSelectAll",
        "BI_Open",
        "BI_Save",
        "BI_Bkg",
        "BI_Win1",
        "BI_Win2",
        "BI_Thumb",
        "BI_Info",
        "BI_Pocket1",
        "BI_Pocket2",
        "BI_Pocket3",
        "BI_Pocket4",
        "BI_Arrange",
        "BI_Glass",
        "BI_App",
        "BI_Min",
        "BI_Close",
        "BI_Help",
        "BI_Download",
        "BI_FullScreen",
        "SD_SaveImage",
        "Q_SaveChanges",
        "Prog_OpenJig",
        "Prog_SaveSolve",
        "Prog_AutoSaveSolve",
        "Prog_ChangeEmboss",
        "MS_PaintError"}},
      {2,
       {"Cap_Load",
        "Cap_Save",
        "B_Open",
        "B_Next",
        "B_Save",
        "B_Extra",
        "TS_Jigs",
        "TS_Games",
        "TS_Level",
        "CB_Rotation",
        "CB_Shapes0",
        "CB_Shapes1",
        "CB_Shapes2",
        "CB_Shapes3",
        "CB_Borders0",
        "CB_Borders1",
        "CB_FitToScreen",
        "RG_Mix",
        "RG_Mix_Random",
        "RG_Mix_Spreadout",
        "L_FileNameCap",
        "PMI_JigsOpen",
        "PMI_JigsDel",
        "PMI_GamesOpen",
        "PMI_GamesDel",
        "PMI_GamesDelAll",
        "L_PieceNum",
        "MS_CantFindFile",
        "Q_OverwriteFile",
        "MS_EnterFileName",
        "MS_InvalidFileName",
        "Q_DeleteFile",
        "MS_CantDeleteFile",
        "Q_DelAllGames"}},
      {3,
       {"PocketCaption", "MI_ContextBkg", "MI_ContextSelectAll", "MI_ContextTile",
        "MI_ContextCascade"}},
      {4,
       {"FormCaption",
        "TS_AutoSave",
        "TS_Sound",
        "TS_Play",
        "TS_Visual",
        "TS_Lang",
        "CB_AutoSave",
        "L_AutoIntervalCap",
        "CB_SoundPlay",
        "L_PlayModes",
        "CB_PlayModes0",
        "CB_PlayModes1",
        "CB_PlayModes2",
        "L_PlayRotCW",
        "L_PlayRotCCW",
        "L_PlayMoveOW",
        "Key0",
        "Key1",
        "Key2",
        "Key3",
        "Key4",
        "Key5",
        "Key6",
        "CB_PlaySingleWin",
        "CB_PlayClickToDrag",
        "GB_VisualEmboss",
        "RB_VisualEmboss0",
        "RB_VisualEmboss1",
        "RB_VisualEmboss2",
        "RB_VisualEmboss3",
        "RB_VisualEmboss4",
        "GB_VisualWoodColor",
        "CB_VisualShowJoin",
        "L_LangListCap",
        "L_LangNoHelp",
        "MS_KeysMustBeDiff",
        "L_LangNotSupport",
        "MS_CantCreateLangFolder",
        "MS_CantFindLangFile"}},
      {5, {"FormCaption", "L_PieceNumCap", "L_UnsolvedPieceNumCap", "L_Rotation", "L_JigCap"}},
      {7, {"FormCaption"}},
      {8, {"FormCaption"}},
      {9, {"FormCaption",         "L_DownMode",
           "B_Download",          "B_Stop",
           "CB_DownMode0",        "CB_DownMode1",
           "CB_DownMode2",        "MS_ListEmpty",
           "MS_NoNewJigs",        "MS_SelJigsaw",
           "MS_FileNotFound",     "MS_TcpNotInstalled",
           "MS_ConnectionFailed", "MS_CantConnectWithHost",
           "ProcConnect",         "ProcDisconnect",
           "ProcReceivingData",   "ProcConnectionFailed",
           "ProcHostResolved",    "ProcInvalidHost",
           "ProcSuccess",         "Q_OpenFirstJigsaw"}},
      {10, {"FormCaption", "L_Congratulations", "L_Solved", "L_AskForSave", "B_Save"}},
      {11,
       {"FormCaption", "L_Click", "L_Contents", "L_Open", "L_Download", "L_Menu", "L_RotateCW",
        "L_RotateCCW", "L_Ctrl", "L_MoveOW", "L_Switch", "L_Spacebar", "CB_Show"}},
  };
  // Each number is the LangSection value cast below. Section 6 has no window texts here.
  for (const auto& [section, keys] : named) {
    for (const std::string& key : keys) wanted.push_back({section, key});
  }
  // Named, not a structured binding: clang 14 cannot capture one in the lambda below.
  for (const std::pair<int, std::string>& entry : wanted) {
    const auto s = static_cast<LangSection>(entry.first);
    const std::string& key = entry.second;
    // Keys are compared with ==, which is stricter than Get. The English file must spell each key
    // in the same case as the source or window list.
    const bool present =
        std::any_of(english.Entries().begin(), english.Entries().end(),
                    [&](const LangEntry& e) { return e.Section == s && e.Key == key; });
    EXPECT_TRUE(present) << LangSectionName(s) << " / " << key;
  }
}

TEST(Durations, InHoursAndMinutesRoundedDown) {
  const DurationTexts en;
  // Seconds are rounded down to whole minutes. Anything below 60, negative values included, gives
  // the under-a-minute text.
  EXPECT_EQ(FormatDuration(0, en), "under 1 min");
  EXPECT_EQ(FormatDuration(59.9, en), "under 1 min");
  EXPECT_EQ(FormatDuration(60, en), "1 min");
  EXPECT_EQ(FormatDuration(3599, en), "59 min");
  // 4379 s is 72 whole minutes, shown as 1 h then 12 min.
  EXPECT_EQ(FormatDuration(3600 + 12 * 60 + 59, en), "1 h 12 min");
  EXPECT_EQ(FormatDuration(-5, en), "under 1 min");
  // The three texts come in this order: hours and minutes, minutes only, under a minute. 93660 s
  // gives 26 h and 1 min, with no days.
  const DurationTexts de{"%d Std. %d Min.", "%d Min.", "unter 1 Min."};
  EXPECT_EQ(FormatDuration(26 * 3600 + 60, de), "26 Std. 1 Min.");
}

}  // namespace
}  // namespace orvik
