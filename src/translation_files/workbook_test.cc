#include "translation_files/workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/zip_reader.h"
#include "io/zip_writer.h"
#include "testing/mem_env.h"
#include "translation_files/export.h"
#include "translation_files/import.h"
#include "translation_files/xml_reader.h"

namespace bftext {
namespace {

// Slots: 1@0 (empty text), 2@3, 3@15, 4@35, 5@51 and 6@61, as in import's
// tests; a control byte, XML's own characters and "_x0041_" in originals.
const char kPairFile[] =
    "\r\n\r\n"
    "Two\x01\x02lines\r\nDeux\x01\x02lignes\r\n"
    "<a> & \"b\"\r\n\r\n"
    "Bell\x07 _x0041_\r\nPoints\x85\r\n"
    "\x01\x02Lead\r\n\r\n"
    "Last\r\nFin\r\n";
const char kCountFile[] = "3\r\n12\r\n20\r\n16\r\n10\r\n8";
const char kUntranslated[] =
    "\r\n\r\n"
    "Two\x01\x02lines\r\n\r\n"
    "<a> & \"b\"\r\n\r\n"
    "Bell\x07 _x0041_\r\n\r\n"
    "\x01\x02Lead\r\n\r\n"
    "Last\r\n\r\n";

const char kMain[] =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A workbook as another program writes it: its sheet (and shared strings)
// at the places its relationships name, an unknown part and a second sheet.
std::string workbook(const std::string& sheet_data, const std::string& shared = "",
                     bool stored = false, const std::string& after_data = "") {
  const std::string rel =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml", "<Types/>"},
      {"_rels/.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
           "/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<x:workbook xmlns:x=\"main\" xmlns:r=\"" + rel +
                              "\"><x:sheets><x:sheet name=\"Texts\" sheetId=\"1\" "
                              "r:id=\"rId7\"/><x:sheet name=\"Notes\" sheetId=\"2\" "
                              "r:id=\"rId8\"/></x:sheets></x:workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId8\" Type=\"" + rel +
           "/worksheet\" Target=\"worksheets/notes.xml\"/><Relationship Id=\"rId7\" "
           "Type=\"" +
           rel +
           "/worksheet\" Target=\"worksheets/texts.xml\"/><Relationship Id=\"rId9\" "
           "Type=\"" +
           rel + "/sharedStrings\" Target=\"../xl/strings.xml\"/></Relationships>"},
      {"xl/worksheets/texts.xml", std::string("<worksheet ") + kMain + "><sheetData>" +
                                      sheet_data + "</sheetData>" + after_data +
                                      "</worksheet>"},
      {"xl/worksheets/notes.xml",
       std::string("<worksheet ") + kMain +
           "><sheetData><row><c "
           "t=\"inlineStr\"><is><t>slot</t></is></c></row></sheetData>"
           "</worksheet>"},
      {"xl/media/image1.png", "\x89PNG"},
  };
  if (!shared.empty()) {
    parts.emplace_back("xl/strings.xml",
                       std::string("<sst ") + kMain + ">" + shared + "</sst>");
  }
  ZipWriter zip;
  ZipEntryOptions options;
  options.deflate = !stored;
  for (const auto& part : parts)
    EXPECT_TRUE(zip.add(part.first, part.second, options).ok());
  return zip.finish();
}

std::string inline_cell(const std::string& ref, const std::string& text) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

class WorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.files["part2.txt"] = kPairFile;
    env_.files["char_num2.txt"] = kCountFile;
  }

  Status export_xlsx() {
    ExportOptions options;
    options.format = ExportFormat::kXlsx;
    options.force = true;
    return export_block(env_, kBlock2, options);
  }

  Status import_xlsx(const std::string& bytes) {
    env_.files["part2.txt"] = kUntranslated;
    env_.files["part2.xlsx"] = bytes;
    ImportOptions options;
    options.code_page = {1252, true};
    options.path = "part2.xlsx";
    return import_block(env_, kBlock2, options, &report_);
  }

  // The texts of the exported sheet's cells, "A1=slot" and the like.
  std::vector<std::string> exported_cells() {
    ZipReader zip;
    EXPECT_TRUE(zip.open(env_.files["part2.xlsx"], "part2.xlsx").ok());
    std::string xml;
    EXPECT_TRUE(zip.read("xl/worksheets/sheet1.xml", &xml).ok());
    XmlReader reader(xml, "sheet1.xml");
    std::vector<std::string> cells;
    std::string ref;
    for (XmlEvent event;
         reader.next(&event).ok() && event.kind != XmlEvent::Kind::kDone;) {
      if (event.kind == XmlEvent::Kind::kStart && event.name == "c") {
        ref = *event.attribute("r");
        cells.push_back(ref + "=");
      } else if (event.kind == XmlEvent::Kind::kText && !ref.empty()) {
        cells.back() += event.text;
      } else if (event.kind == XmlEvent::Kind::kEnd && event.name == "c") {
        ref.clear();
      }
    }
    return cells;
  }

  MemEnv env_;
  std::string problems() const { return import_problems_text(report_); }
  ImportReport report_;
};

TEST_F(WorkbookTest, ExportWritesTextCellsAndTheCount) {
  ASSERT_TRUE(export_xlsx().ok());
  const std::vector<std::string> cells = exported_cells();
  const std::vector<std::string> want = {
      "A1=slot",
      "B1=limit",
      "C1=original",
      "D1=translation",
      "E1=used",
      "A2=2@3",
      "B2=11",
      "C2=Two\nlines",
      "D2=Deux\nlignes",
      "E2=LEN(D2)+LEN(D2)-LEN(SUBSTITUTE(D2,CHAR(10),\"\"))12",
      "A3=3@15",
      "B3=19",
      "C3=<a> & \"b\"",
      "D3=",
      "E3=LEN(D3)+LEN(D3)-LEN(SUBSTITUTE(D3,CHAR(10),\"\"))0",
      "A4=4@35",
      "B4=15",
      "C4=Bell_x0007_ _x005F_x0041_",
      "D4=Points\xE2\x80\xA6",
      "E4=LEN(D4)+LEN(D4)-LEN(SUBSTITUTE(D4,CHAR(10),\"\"))7"};
  ASSERT_GE(cells.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + want.size()), want);
}

TEST_F(WorkbookTest, SameTextsGiveTheSameBytes) {
  ASSERT_TRUE(export_xlsx().ok());
  const std::string first = env_.files["part2.xlsx"];
  ASSERT_TRUE(export_xlsx().ok());
  EXPECT_EQ(env_.files["part2.xlsx"], first);
}

TEST_F(WorkbookTest, AnExportComesBackByteForByte) {
  ASSERT_TRUE(export_xlsx().ok());
  ASSERT_TRUE(import_xlsx(env_.files["part2.xlsx"]).ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"], kPairFile);
  EXPECT_EQ(report_.translations, 5);
}

TEST_F(WorkbookTest, ReadsWhatSpreadsheetsSave) {
  const std::string header = "<row r=\"1\">" + inline_cell("A1", "Slot") +
                             inline_cell("B1", "translation") +
                             inline_cell("C1", "original") + "</row>";
  struct Case {
    const char* name;
    std::string workbook;
  } cases[] = {
      {"shared strings, rich text runs, phonetic runs, escapes and xml:space",
       workbook(
           "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
           "<c r=\"C1\" t=\"s\"><v>2</v></c></row>"
           "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\" t=\"s\"><v>4</v></c>"
           "<c r=\"C2\" t=\"s\"><v>5</v></c></row>"
           "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>6</v></c><c r=\"B3\" t=\"s\"><v>7</v></c>"
           "<c r=\"C3\" t=\"s\"><v>8</v></c></row>",
           "<si><t>slot</t></si><si><t>translation</t></si><si><t>original</t></si>"
           "<si><t>2@3</t></si><si><r><rPr><b/></rPr><t>Deux</t></r><r><t "
           "xml:space=\"preserve\">\n</t></r><r><t>lignes</t></r><rPh><t>x</t></rPh></si>"
           "<si><t>Two\nlines</t></si><si><t>4@35</t></si><si><t>Points\xE2\x80\xA6</t></"
           "si>"
           "<si><t>Bell_x0007_ _x005F_x0041_</t></si>")},
      {"inline strings, cells out of order, rows and cells without r",
       workbook(header +
                "<row><c r=\"C2\" t=\"inlineStr\"><is><t>Two\nlines</t></is></c>" +
                inline_cell("A2", "2@3") + inline_cell("B2", "Deux\r\nlignes") +
                "</row><row><c t=\"inlineStr\"><is><t>4@35</t></is></c>"
                "<c t=\"inlineStr\"><is><t>Points&#x2026;</t></is></c>"
                "<c t=\"inlineStr\"><is><t>Bell_x0007_ _x005F_x0041_</t></is></c></row>"
                "<row r=\"9\"/>")},
      {"Excel's markup: spans, extensions, styles, a theme's namespaces",
       workbook(
           "<row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" s=\"1\" "
           "t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\" t=\"s\"><v>1</v></c><c r=\"C1\" "
           "s=\"1\" t=\"s\"><v>2</v></c></row><row r=\"3\" spans=\"1:3\"><c r=\"A3\" "
           "s=\"2\" t=\"s\"><v>3</v></c><c r=\"B3\" s=\"3\" t=\"s\"><v>4</v></c><c "
           "r=\"C3\" s=\"2\" t=\"s\"><v>5</v></c></row><row r=\"4\"><c r=\"A4\" "
           "t=\"s\"><v>6</v></c><c r=\"B4\" t=\"s\"><v>7</v></c><c r=\"C4\" "
           "t=\"s\"><v>8</v></c><c r=\"E4\"><f>LEN(B4)</f><v>7</v></c></row>",
           "<si><t>slot</t></si><si><t>translation</t></si><si><t>original</t></si>"
           "<si><t>2@3</t></si><si><t xml:space=\"preserve\">Deux\nlignes</t></si>"
           "<si><t>Two\nlines</t></si><si><t>4@35</t></si><si><t>Points\xE2\x80\xA6</t>"
           "</si><si><t>Bell_x0007_ _x005F_x0041_</t><phoneticPr fontId=\"1\"/></si>",
           false,
           "<pageMargins left=\"0.7\"/><extLst><ext uri=\"{78C0D931}\" "
           "xmlns:x14=\"x14\"><x14:dataValidations/></ext></extLst>")},
      {"an original without its control character, as LibreOffice saves it from ODS",
       workbook(header + "<row r=\"2\">" + inline_cell("A2", "2@3") +
                inline_cell("B2", "Deux\nlignes") + inline_cell("C2", "Two\nlines") +
                "</row><row r=\"3\">" + inline_cell("A3", "4@35") +
                inline_cell("B3", "Points\xE2\x80\xA6") +
                inline_cell("C3", "Bell _x005F_x0041_") + "</row>")},
      {"stored parts",
       workbook(header + "<row r=\"2\">" + inline_cell("A2", "2@3") +
                    inline_cell("B2", "Deux\nlignes") + inline_cell("C2", "Two\nlines") +
                    "</row><row r=\"3\">" + inline_cell("A3", "4@35") +
                    inline_cell("B3", "Points\xE2\x80\xA6") +
                    inline_cell("C3", "Bell\x07 _x005F_x0041_") + "</row>",
                "", true)},
  };
  for (const Case& c : cases) {
    Status status = import_xlsx(c.workbook);
    ASSERT_TRUE(status.ok()) << c.name << ": " << status.message() << problems();
    EXPECT_EQ(env_.files["part2.txt"],
              "\r\n\r\n"
              "Two\x01\x02lines\r\nDeux\x01\x02lignes\r\n"
              "<a> & \"b\"\r\n\r\n"
              "Bell\x07 _x0041_\r\nPoints\x85\r\n"
              "\x01\x02Lead\r\n\r\n"
              "Last\r\n\r\n")
        << c.name;
    EXPECT_TRUE(report_.read_warnings.empty()) << c.name;
  }
}

TEST_F(WorkbookTest, ANumberOrFormulaIsReadAsItsValueAndWarnedAbout) {
  const std::string sheet =
      "<row r=\"1\">" + inline_cell("A1", "slot") + inline_cell("C1", "original") +
      inline_cell("D1", "translation") + "</row><row r=\"2\">" +
      inline_cell("A2", "2@3") + inline_cell("C2", "Two\nlines") +
      "<c r=\"D2\"><v>4</v></c></row><row r=\"3\">" + inline_cell("A3", "6@61") +
      inline_cell("C3", "Last") +
      "<c r=\"D3\" t=\"str\"><f>\"F\"&amp;\"in\"</f><v>Fin</v></c></row>";
  ASSERT_TRUE(import_xlsx(workbook(sheet)).ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"],
            "\r\n\r\nTwo\x01\x02lines\r\n4\r\n<a> & \"b\"\r\n\r\nBell\x07 _x0041_\r\n\r\n"
            "\x01\x02Lead\r\n\r\nLast\r\nFin\r\n");
  ASSERT_EQ(report_.read_warnings.size(), 2u);
  EXPECT_EQ(describe(report_.read_warnings[0]),
            "part2.xlsx:D2: slot 2@3: warning: a number or value, not text: read as the "
            "value '4' it holds; format the cell as Text and type it again");
  EXPECT_EQ(describe(report_.read_warnings[1]).substr(0, 45),
            "part2.xlsx:D3: slot 6@61: warning: a formula,");
}

TEST_F(WorkbookTest, ProblemsAreToldAtTheirCell) {
  const std::string sheet =
      "<row r=\"1\">" + inline_cell("A1", "slot") + inline_cell("C1", "original") +
      inline_cell("D1", "translation") + "</row><row r=\"5\">" +
      inline_cell("A5", "2@3") + inline_cell("C5", "Two\nlines") +
      inline_cell("D5", "\xD0\x96") + "</row><row r=\"6\">" + inline_cell("A6", "3@15") +
      inline_cell("C6", "Other") + "</row><row r=\"7\">" + inline_cell("A7", "6@61") +
      inline_cell("C7", "Last") + inline_cell("D7", "Much too long") + "</row>";
  Status status = import_xlsx(workbook(sheet));
  EXPECT_FALSE(status.ok());
  const std::string said = problems();
  EXPECT_NE(said.find("part2.xlsx:D5: slot 2@3: 'Ж' (U+0416) is not in code page 1252"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("part2.xlsx:C6: the original text of slot 3@15"), std::string::npos)
      << said;
  EXPECT_EQ(said.find("C7"), std::string::npos) << said;
  EXPECT_EQ(env_.files["part2.txt"], kUntranslated);

  // Taken, and then held to its slot as check holds it, at its cell.
  const std::string too_long = "<row r=\"1\">" + inline_cell("A1", "slot") +
                               inline_cell("C1", "original") +
                               inline_cell("D1", "translation") + "</row><row r=\"7\">" +
                               inline_cell("A7", "6@61") + inline_cell("C7", "Last") +
                               inline_cell("D7", "Much too long") + "</row>";
  ASSERT_TRUE(import_xlsx(workbook(too_long)).ok()) << problems();
  ASSERT_FALSE(report_.check.findings.empty());
  EXPECT_EQ(describe(report_.check.findings[0]),
            "part2.xlsx:D7: slot 6@61: 13 bytes in a slot of 8 (at most 7 fit)");
}

TEST_F(WorkbookTest, RefusesSheetsItCannotRead) {
  const std::string header = "<row r=\"1\">" + inline_cell("A1", "slot") +
                             inline_cell("C1", "original") +
                             inline_cell("D1", "translation") + "</row>";
  struct Case {
    std::string workbook;
    const char* message;
  } cases[] = {
      {workbook("<row r=\"1\">" + inline_cell("A1", "slot") + "</row>"),
       "part2.xlsx: A1: the first row must name the columns slot, original and "
       "translation"},
      {workbook(""), "the first sheet names no columns"},
      {workbook(header + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row>"),
       "A2: shared string '7' is not in the workbook"},
      {workbook(header + "<row r=\"2\"><c r=\"A3\"/></row>"), "cell 'A3' of row 2"},
      {workbook(header + "<row r=\"2\"><c r=\"XFE2\"/></row>"), "from A to XFD"},
      {workbook(header + "<row r=\"1\"/>"), "row '1' after row 1"},
      {workbook(header + "<row r=\"100001\"/>"), "more rows than any block has texts"},
      {workbook(header + "<row r=\"2\"><c r=\"A2\">"),
       "</sheetData> ends no element open"},
      {"PK\x03\x04 not really", "not a workbook"},
  };
  for (const Case& c : cases) {
    Status status = import_xlsx(c.workbook);
    EXPECT_FALSE(status.ok()) << c.message;
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
    EXPECT_EQ(env_.files["part2.txt"], kUntranslated);
  }
}

TEST_F(WorkbookTest, ExportKeepsTranslationsNotYetImported) {
  ASSERT_TRUE(export_xlsx().ok());
  const std::string translated = env_.files["part2.xlsx"];
  env_.files["part2.txt"] = kUntranslated;
  ExportOptions options;
  options.format = ExportFormat::kXlsx;
  const Status status = export_block(env_, kBlock2, options);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("part2.xlsx:D2: slot 2@3: the translation 'Deux"),
            std::string::npos)
      << status.message();
  EXPECT_EQ(env_.files["part2.xlsx"], translated);
  options.force = true;
  ASSERT_TRUE(export_block(env_, kBlock2, options).ok());
  EXPECT_EQ(env_.files["part2.xlsx.bak"], translated);
  EXPECT_NE(env_.files["part2.xlsx"], translated);
}

TEST_F(WorkbookTest, BoundsSharedStrings) {
  std::string strings;
  for (int i = 0; i < 65537; ++i) strings += "<si/>";
  const Status status = import_xlsx(workbook("", strings, true));
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("more than 65536 strings"), std::string::npos)
      << status.message();
}

TEST(WorkbookCellTest, NamesCells) {
  EXPECT_EQ(workbook_cell_name(workbook_cell(57, 3)), "D57");
  EXPECT_EQ(workbook_cell_name(workbook_cell(1, 25)), "Z1");
  EXPECT_EQ(workbook_cell_name(workbook_cell(2, 26)), "AA2");
  EXPECT_EQ(workbook_cell_name(workbook_cell(kMaxWorkbookRows, 16383)), "XFD100000");
}

}  // namespace
}  // namespace bftext
