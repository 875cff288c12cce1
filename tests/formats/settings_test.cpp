/*
 * Tests the settings text and the Settings built on it. SettingsLines holds raw lines grouped as
 * "[Section]", then "<Subsection>", then "key=value", and its typed reads return the given default
 * for anything missing or unparsable. Writes place new subsections and keys at the top of their
 * parent and replace existing lines in place. SaveSettings writes a Settings while keeping lines
 * it does not know, and LoadSettings and ReadSettings turn lines back into Settings, falling back
 * field by field to the default for values out of range.
 */
#include "formats/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_bytes.h"
#include "formats/blocks.h"
#include "support/test_images.h"

namespace orvik {
namespace {

// Takes the lines by value and moves them into the SettingsLines.
SettingsLines Lines(std::vector<std::string> lines) {
  return SettingsLines(std::move(lines));
}

TEST(SettingsFile, LookupFollowsSectionsSubsectionsAndTheirLimits) {
  // The lines carry leading spaces, text after headers and a trailing space on one value, which
  // the lookups must all tolerate.
  const SettingsLines f = Lines({
      "  [Main] the main part",
      "   <AutoSave>",
      "      Enabled=0",
      "      Interval = 15",  // "Interval =" is not "Interval="
      "      Interval=25 ",
      "   <Sound> 1",
      "   <Later>",
      "      Interval=99",
      "[Play]",
      "   <RotCW>",
      "      Button=1",
      "[main]",
      "   <Sound> 0",
  });
  // 25, not 15: "Interval = 15" does not match the key, while the trailing space on "Interval=25 "
  // is accepted.
  EXPECT_EQ(f.ReadInt("Main", "AutoSave", "Interval", 10), 25);
  EXPECT_FALSE(f.ReadBool("Main", "AutoSave", "Enabled", true));
  // A subsection read with an empty key takes the text after "<Sound>"; the 1 comes from the first
  // [Main], and the lower-case [main] below, holding 0, is not used.
  EXPECT_TRUE(f.ReadBool("Main", "Sound", "", false));
  // A key after a line that starts with "<" belongs to that later subsection.
  EXPECT_EQ(f.ReadInt("Main", "Later", "Interval", 0), 99);
  // Button lies under [Play], so a search that started in Main's AutoSave stops at the next "["
  // line and gives the default.
  EXPECT_EQ(f.ReadInt("Main", "AutoSave", "Button", 7), 7) << "not past the next section";
  EXPECT_EQ(f.ReadInt("Main", "RotCW", "Button", 7), 7) << "a subsection of another section";
  EXPECT_EQ(f.ReadInt("Play", "RotCW", "Button", 7), 1);
  EXPECT_EQ(f.ReadString("Nope", "AutoSave", "Enabled", "x"), "x");
}

TEST(SettingsFile, TypedReadsFallBackToTheirDefaults) {
  const SettingsLines f =
      Lines({"[Main]", "   <AutoSave>", "      Interval=abc", "      Enabled=2",
             "      Big=99999999999", "      Hex=$1F", "      Neg=-12", "      Half=12x"});
  // "abc" is not a number, so the default 10 comes back.
  EXPECT_EQ(f.ReadInt("Main", "AutoSave", "Interval", 10), 10);
  // Enabled=2 is neither 0 nor 1, so ReadBool returns whichever default it is given, true and then
  // false.
  EXPECT_TRUE(f.ReadBool("Main", "AutoSave", "Enabled", true));
  EXPECT_FALSE(f.ReadBool("Main", "AutoSave", "Enabled", false));
  // 99999999999 is outside 32 bits and gives the default; "$1F" is hex 31; "12x" has trailing text
  // and also gives the default.
  EXPECT_EQ(f.ReadInt("Main", "AutoSave", "Big", 3), 3);
  EXPECT_EQ(f.ReadInt("Main", "AutoSave", "Hex", 3), 31);
  EXPECT_EQ(f.ReadInt("Main", "AutoSave", "Neg", 3), -12);
  EXPECT_EQ(f.ReadInt("Main", "AutoSave", "Half", 3), 3);
  EXPECT_EQ(ParseInt32("4810874"), 4810874);
  // A hex value is taken as 32 bits, so 0xFFFFFFFF wraps to -1 rather than being refused.
  EXPECT_EQ(ParseInt32("0xFFFFFFFF"), -1);
  EXPECT_EQ(ParseInt32(""), std::nullopt);
  EXPECT_EQ(ParseInt32("-"), std::nullopt);
  // A number as a whole or nothing: one sign, at the front.
  for (const char* text : {"--5", "+-5", "-+5", "0x-1", "0x+1", "$-1", "- 5", "5-"}) {
    EXPECT_EQ(ParseInt32(text), std::nullopt) << text;
  }
  // A single leading sign is allowed and also applies to hex: "-0x10" is -16.
  EXPECT_EQ(ParseInt32("+5"), 5);
  EXPECT_EQ(ParseInt32("-0x10"), -16);
}

TEST(SettingsFile, WritesInsertAtTheTopAndReplaceInPlace) {
  SettingsLines f;
  // On an empty file the expected lines show each new subsection and key going right under its
  // header, so later writes come first: Sound above AutoSave, Enabled above Interval. A new
  // section follows after two empty lines.
  f.WriteInt("Main", "AutoSave", "Interval", 10);
  f.WriteBool("Main", "AutoSave", "Enabled", true);
  f.WriteBool("Main", "Sound", "", true);
  f.WriteString("Files", "Last0", "", "/home/u/a.ast");
  EXPECT_EQ(f.Lines(), (std::vector<std::string>{"[Main]", "   <Sound> 1", "   <AutoSave>",
                                                 "      Enabled=1", "      Interval=10", "", "",
                                                 "[Files]", "   <Last0> /home/u/a.ast"}));
  f.WriteInt("Main", "AutoSave", "Interval", 5);
  f.WriteBool("Main", "Sound", "", false);
  EXPECT_EQ(f.Lines()[4], "      Interval=5");
  EXPECT_EQ(f.Lines()[1], "   <Sound> 0");
  // Rewrites change their existing lines only, so the count stays at 9.
  EXPECT_EQ(f.Lines().size(), 9u);
}

TEST(Settings, FreshFileStartsWithMainAndFullScreenAndReadsBack) {
  const std::string dir = test::MakeTempDir();
  const std::string path = dir + "/orvik.ini";
  Settings s;
  s.Level = 11;
  s.Emboss = EmbossStyle::kWood;
  s.WoodColor = 0x102030;
  s.Controls.RotCW = {kRightButton, 0};
  s.Controls.SingleMainWindow = 1;
  s.RecentFiles = {"/home/u/Jigsaws/Fig.ast", "/home/u/b.sv1"};
  s.Lang = "deutsch";
  s.QuickHelp = false;
  ASSERT_TRUE(SaveSettings(path, s).ok());
  auto lines = SettingsLines::Load(path);
  ASSERT_TRUE(lines.ok());
  ASSERT_GE(lines->Lines().size(), 2u);
  // A fresh file opens with [Main] and its FullScreen subsection.
  EXPECT_EQ(lines->Lines()[0], "[Main]");
  EXPECT_EQ(lines->Lines()[1], "   <FullScreen> 0");
  EXPECT_EQ(LoadSettings(path), s);
  // A missing file gives the default Settings rather than an error.
  EXPECT_EQ(LoadSettings(dir + "/missing.ini"), Settings{});

  // Saving into an existing file keeps the lines the program does not know.
  ASSERT_TRUE(WriteFileBytes(path, JoinTextLines({"; my notes", "[Main]", "   <Sound> 0",
                                                  "   <Mine> keep me", "[Other]", "x=1"}))
                  .ok());
  // Saving defaults over the handmade file keeps the comment, the unknown subsection and the other
  // section, yet Sound then reads as true although the file said 0.
  ASSERT_TRUE(SaveSettings(path, Settings{}).ok());
  const auto kept = SettingsLines::Load(path)->Lines();
  for (const std::string line : {"; my notes", "   <Mine> keep me", "[Other]", "x=1"}) {
    EXPECT_NE(std::find(kept.begin(), kept.end(), line), kept.end()) << line;
  }
  EXPECT_TRUE(LoadSettings(path).Sound);
  std::filesystem::remove_all(dir);
}

TEST(Settings, OutOfRangeValuesAndJunkGiveDefaults) {
  const Settings d;
  // Every value below is out of range for its field, so each field must equal its default.
  const Settings s = ReadSettings(Lines({"[Main]",
                                         "   <DefJigP>",
                                         "      Level=20",
                                         "      ShapeStyle=7",
                                         "      BorderStyle=-1",
                                         "   <Embossing>",
                                         "      Style=9",
                                         "      WoodColor=16777216",
                                         "   <AutoSave>",
                                         "      Interval=0",
                                         "[Play]",
                                         "   <RotCW>",
                                         "      Button=5",
                                         "      Shift=8",
                                         "[Files]",
                                         "   <LastFileNum> 9",
                                         "   <Last0> a",
                                         "   <Last1> b",
                                         "   <Last2> c",
                                         "   <Last3> d",
                                         "   <Last4> e",
                                         "   <Last5> f"}));
  EXPECT_EQ(s.Level, d.Level);
  EXPECT_EQ(s.ShapeStyle, d.ShapeStyle);
  EXPECT_EQ(s.BorderStyle, d.BorderStyle);
  EXPECT_EQ(s.Emboss, d.Emboss);
  EXPECT_EQ(s.WoodColor, d.WoodColor) << "a colour beyond 0xFFFFFF is not one";
  EXPECT_EQ(s.AutoSaveMinutes, d.AutoSaveMinutes);
  EXPECT_EQ(s.Controls.RotCW, d.Controls.RotCW);
  // Six entries are present but only the first four are read back, whatever LastFileNum says.
  EXPECT_EQ(s.RecentFiles, (std::vector<std::string>{"a", "b", "c", "d"}));
  // A count beyond the entries written gives no empty recent files.
  EXPECT_EQ(ReadSettings(Lines({"[Files]", "   <LastFileNum> 3", "   <Last0> a", "   <Last2> c"}))
                .RecentFiles,
            (std::vector<std::string>{"a", "c"}));

  // Binary junk and a 100 000-character line.
  std::string junk(100000, 'x');
  // The zero byte sits inside a std::string of full length; neither it nor the control bytes
  // around "<Sound>" may make any line count as a setting.
  junk[500] = '\0';
  std::vector<std::string> lines = {junk, "[Main]", std::string("\x01\xFF<Sound>\x7F", 10),
                                    "\xFE\xFE=", junk + "="};
  EXPECT_EQ(ReadSettings(SettingsLines(lines)), d);
}

}  // namespace
}  // namespace orvik
