#include "translation_files/xml_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace bftext {
namespace {

// The events of `xml` in a short form: "<a x=1>", "'text'", "</a>".
std::string events(const std::string& xml, Status* status, std::size_t depth = 64) {
  XmlReader reader(xml, "part.xml", depth);
  std::string out;
  XmlEvent event;
  while ((*status = reader.next(&event)).ok() && event.kind != XmlEvent::Kind::kDone) {
    if (event.kind == XmlEvent::Kind::kStart) {
      out += "<" + event.name;
      for (const auto& attribute : event.attributes) {
        out += " " + attribute.first + "=" + attribute.second;
      }
      out += ">";
    } else if (event.kind == XmlEvent::Kind::kEnd) {
      out += "</" + event.name + ">";
    } else {
      out += "'" + event.text + "'";
    }
  }
  return out;
}

TEST(XmlReaderTest, ReadsWhatWorkbooksHold) {
  struct Case {
    std::string xml;
    std::string events;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<a/>", "<a></a>"},
      {"<x:c r=\"D5\" t='s'><x:v>12</x:v></x:c>", "<c r=D5 t=s><v>'12'</v></c>"},
      {"<t xml:space=\"preserve\">  two  </t>", "<t xml:space=preserve>'  two  '</t>"},
      {"<t>&lt;&amp;&gt;&quot;&apos;&#1046;&#x436;</t>", "<t>'<&>\"'Жж'</t>"},
      {"<t>a\r\nb\rc</t>", "<t>'a\nb\nc'</t>"},
      {"<a><!-- <b/> --><![CDATA[<b>&amp;]]></a>", "<a>'<b>&amp;'</a>"},
      {"<a\n  b = \"1\"\tc='&amp;'  />", "<a b=1 c=&></a>"},
  };
  for (const Case& c : cases) {
    Status status;
    EXPECT_EQ(events(c.xml, &status), c.events) << c.xml;
    EXPECT_TRUE(status.ok()) << c.xml << ": " << status.message();
  }
}

TEST(XmlReaderTest, RefusesWhatIsNotWellFormedOrTooDeep) {
  struct Case {
    std::string xml;
    const char* message;
  } cases[] = {
      {"", "no element"},
      {"<a><b></a>", "</a> ends no element open"},
      {"<a>", "ends inside <a>"},
      {"<a/><b/>", "a second element"},
      {"text<a/>", "text outside"},
      {"<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", "document type"},
      {"<a>&x;</a>", "unknown entity &x;"},
      {"<a>&#0;</a>", "no character"},
      {"<a>&#xD800;</a>", "no character"},
      {"<a>&#x110000;</a>", "past U+10FFFF"},
      {"<a>&amp</a>", "without its ';'"},
      {"<a b=1/>", "without quotes"},
      {"<a b=\"1\"c=\"2\"/>", "no space between"},
      {"<a b=\"<\"/>", "'<' in an attribute"},
      {"<a><!-- open</a>", "comment without its end"},
      {"<a", "without its '>'"},
      {[] {
         std::string deep;
         for (int i = 0; i < 65; ++i) deep += "<d>";
         return deep;
       }(),
       "nested more than 64 deep"},
  };
  for (const Case& c : cases) {
    Status status;
    events(c.xml, &status);
    EXPECT_TRUE(status.is_damaged()) << c.xml;
    EXPECT_NE(status.message().find("part.xml: byte "), std::string::npos)
        << status.message();
    EXPECT_NE(status.message().find(c.message), std::string::npos)
        << c.xml << ": " << status.message();
  }
  std::string attributes = "<a";
  for (int i = 0; i < 257; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
  Status status;
  events(attributes + "/>", &status);
  EXPECT_NE(status.message().find("more than 256 attributes"), std::string::npos);
}

TEST(XmlReaderTest, SixtyFourLevelsAreRead) {
  std::string xml;
  for (int i = 0; i < 64; ++i) xml += "<d>";
  for (int i = 0; i < 64; ++i) xml += "</d>";
  Status status;
  events(xml, &status);
  EXPECT_TRUE(status.ok()) << status.message();
}

}  // namespace
}  // namespace bftext
