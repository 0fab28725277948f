// File objects, the line-oriented XML document and the registry file.

#include "control/tests/TestHome.h"
#include "control/zorvik/FileObject.h"
#include "control/zorvik/FileUtility.h"
#include "zorvik/base/Md5.h"
#include "control/zorvik/RegUtility.h"
#include "control/zorvik/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace Zorvik;
using ControlTest::TestHome;

TEST(FileUtilityTest, CopyNeedsTheSourceAndOverwritesTheTarget) {
    TestHome home;
    CFileUtility files;
    std::string target = home.Path() + "/new/dir/copy.txt";
    EXPECT_FALSE(files.CopyExistingFile(home.Path() + "/missing", target));
    // The source is checked first: a failed copy must not leave the target's folders behind.
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/new"));
    home.Write("a.txt", "first");
    home.Write("new/dir/copy.txt", "old contents");
    ASSERT_TRUE(files.CopyExistingFile(home.Path() + "/a.txt", target));
    EXPECT_EQ(home.Read("new/dir/copy.txt"), "first");
    ASSERT_TRUE(files.MoveFileTo(home.Path() + "/a.txt", home.Path() + "/b.txt"));
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/a.txt"));
}

// An object whose file could not be opened can still be used: counts come back as -1 and Seek as
// false.
TEST(FileObjectTest, ChunkedStringsAndAMissingFile) {
    TestHome home;
    CFileObject missing(home.Path() + "/none", "rb");
    char byte = 0;
    EXPECT_EQ(missing.Read(&byte, 1), -1);
    EXPECT_EQ(missing.Write(&byte, 1), -1);
    EXPECT_EQ(missing.Tell(), -1);
    EXPECT_FALSE(missing.Seek(0, SEEK_SET));
    std::string text;
    EXPECT_EQ(missing.ReadString(text, 5), -1);

    std::string data(10000, 'x');
    {
        CFileObject out(home.Path() + "/f", "wb");
        EXPECT_EQ(out.WriteString(data, 10000), 10000);
        EXPECT_EQ(out.WriteString("ab", 50), 2);  // never past the text
    }
    CFileObject in(home.Path() + "/f", "rb");
    // Asking for more than the file holds is no error; the result is what was there, 10000 + 2
    // bytes.
    EXPECT_EQ(in.ReadString(text, 20000), 10002);
    EXPECT_EQ(text, data + "ab");
    EXPECT_TRUE(in.Seek(0, SEEK_SET));
    char block[4];
    // Read counts whole blocks, not bytes: 4 bytes read give 1, and the 2 bytes left before the
    // end give 0 below.
    EXPECT_EQ(in.Read(block, 4), 1);
    EXPECT_TRUE(in.Seek(-2, SEEK_END));
    EXPECT_EQ(in.Read(block, 4), 0);
}

TEST(MD5Test, StreamInput) {
    TestHome home;
    home.Write("data", "abc");
    std::ifstream stream(home.Path() + "/data", std::ios::binary);
    // The constructor reads the stream to its end and also closes it, which the last check relies
    // on.
    CMD5 digest(stream);
    EXPECT_EQ(digest.ToString(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_FALSE(stream.is_open());
}

// The parser goes line by line: an element with its value on one line, or a start tag alone that
// opens a level. The text covers the odd lines as well, and its last line has no line feed.
TEST(XmlDocumentTest, ReadsNodesValuesAndLevels) {
    CXmlDocument doc;
    ASSERT_TRUE(
        doc.LoadFromText("<?xml version='2.0' encoding='GBK'?>\n"
                         "<Root>\n"
                         "<Item>\n"
                         "<Name>one</Name>\n"
                         "</Item>\n"
                         "<Item>\n"
                         "<Name>two</Name>\n"
                         "</Item>\n"
                         "<Empty/>\n"
                         "<Tag a=\"1\">v</Tag>\n"
                         "plain\n"
                         "\n"
                         "</Root>\n"
                         "<Last>end</Last>"));
    EXPECT_EQ(doc.Version(), "2.0");
    EXPECT_EQ(doc.Encoding(), "GBK");
    CXmlElement* root = doc.FindElement("Root");
    ASSERT_NE(root, nullptr);
    // Item, Item, the attribute line, the plain line, the empty line.
    ASSERT_EQ(root->CountChildren(), 5);
    // GetChild counts from 1 and gives null outside 1 to 5, while Number counts from 0, so the
    // second Item has Number 1.
    CXmlElement* second = root->GetChild(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name, "Item");
    EXPECT_EQ(second->Parent, root);
    EXPECT_EQ(second->Number, 1);
    EXPECT_EQ(second->GetChild(1)->ElementValue, "two");
    // A tag with an attribute keeps the whole tag text as its name and loses its value "v".
    EXPECT_EQ(root->GetChild(3)->Name, "Tag a=\"1\"");
    EXPECT_EQ(root->GetChild(3)->ElementValue, "");
    EXPECT_EQ(root->GetChild(4)->Name, "");
    EXPECT_EQ(root->GetChild(0), nullptr);
    EXPECT_EQ(root->GetChild(6), nullptr);
    // A self-closing tag leaves no element at all, which is why Root has five children and not
    // six.
    EXPECT_EQ(doc.FindElement("Empty"), nullptr);
    // Two elements have this name; the search returns the first in document order.
    EXPECT_EQ(doc.GetElementValue("Name"), "one");
    EXPECT_EQ(doc.GetElementValue("Last"), "end");
    EXPECT_EQ(doc.FindElement("Last")->Parent, nullptr);
}

TEST(XmlDocumentTest, DeclarationRulesAndSaving) {
    CXmlDocument doc;
    // A declaration must mention both version and encoding. When the words are there without
    // values, the defaults 1.0 and GB2312 apply; Reset, in contrast, sets UTF-8.
    EXPECT_FALSE(doc.LoadFromText("<?xml version=\"1.0\"?>\n<a>1</a>\n"));
    EXPECT_FALSE(doc.LoadFromText("no line feed"));
    ASSERT_TRUE(doc.LoadFromText("<?xml version encoding?>\n<a>1</a>\n"));
    EXPECT_EQ(doc.Version(), "1.0");
    EXPECT_EQ(doc.Encoding(), "GB2312");

    TestHome home;
    doc.Reset();
    EXPECT_EQ(doc.Declaration(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    ASSERT_TRUE(doc.LoadFromText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n<b>x</b>\n</a>\n"));
    ASSERT_TRUE(doc.SaveToFile(home.Path() + "/doc.xml"));
    CXmlDocument again;
    ASSERT_TRUE(again.LoadFromFile(home.Path() + "/doc.xml"));
    EXPECT_EQ(again.GetElementValue("b"), "x");
    EXPECT_FALSE(again.LoadFromFile(home.Path() + "/missing.xml"));
}

// Reads and writes of a value work on the key opened before and close it afterwards, so each one
// here needs its own OpenKey.
TEST(RegUtilityTest, EveryValueOperationClosesTheKey) {
    TestHome home;
    CRegUtility reg;
    const std::string root = "HKEY_LOCAL_MACHINE";
    EXPECT_FALSE(reg.OpenKey(root, "Software\\Marlune"));
    ASSERT_TRUE(reg.CreateKey(root, "Software\\Marlune"));
    ASSERT_TRUE(reg.WriteInteger(root, "", "Port", 18000));
    int32_t port = 0;
    EXPECT_FALSE(reg.ReadInteger(root, "", "Port", port));  // the write closed the key
    ASSERT_TRUE(reg.OpenKey(root, "Software\\Marlune"));
    ASSERT_TRUE(reg.ReadInteger(root, "", "Port", port));
    EXPECT_EQ(port, 18000);

    std::string text = "unchanged";
    ASSERT_TRUE(reg.OpenKey(root, "Software\\Marlune"));
    ASSERT_TRUE(reg.WriteText(root, "", "Host", std::string(200, 'h').c_str()));
    ASSERT_TRUE(reg.OpenKey(root, "Software\\Marlune"));
    // A text of 200 characters is too long to be read back, and the failed read must leave the
    // caller's string alone.
    EXPECT_FALSE(reg.ReadText(root, "", "Host", text));  // 201 bytes with the terminator
    EXPECT_EQ(text, "unchanged");
    ASSERT_TRUE(reg.OpenKey(root, "Software\\Marlune"));
    ASSERT_TRUE(reg.WriteText(root, "", "Host", "127.0.0.1"));
    ASSERT_TRUE(reg.OpenKey(root, "Software\\Marlune"));
    // Names are compared without regard to case. This check leaves the key open, so ReadText can
    // follow directly.
    EXPECT_TRUE(reg.ValueExists("host"));
    ASSERT_TRUE(reg.ReadText(root, "", "Host", text));
    EXPECT_EQ(text, "127.0.0.1");
    ASSERT_TRUE(reg.OpenKey(root, "Software\\Marlune"));
    EXPECT_FALSE(reg.WriteText(root, "", "Bad", "line\nbreak"));

    EXPECT_FALSE(reg.DeleteKey(root, "Software"));  // it has a sub-key
    ASSERT_TRUE(reg.OpenKey(root, "Software\\Marlune"));
    EXPECT_TRUE(reg.DeleteValue(root, "", "Host"));
    // The key still holds Port: values do not prevent deletion, whereas a sub-key does.
    EXPECT_TRUE(reg.DeleteKey(root, "Software\\Marlune"));
    EXPECT_FALSE(reg.OpenKey(root, "Software\\Marlune"));
}

}  // namespace
