/*
 * Checks how argument text is cut into words, both by SplitArguments on a whole string and by
 * ArgString, which joins text and path pieces and reports its words, composed string and paths.
 * The rows pin down the rules: blanks, tabs and line feeds separate words; a double quote at a
 * word's start opens a word that runs to the next quote or the end; and trailing separators leave
 * one empty word. The path rows check that a value added with Path stays one word whatever bytes
 * it holds.
 */
#include <QtTest>

#include "tools/arg_string.h"

using zun::ArgString;
using zun::SplitArguments;

namespace {

// Builds each QByteArray from the word's data and size, so high bytes and empty words survive the
// comparison with the expected rows.
QByteArrayList ToList(const std::vector<std::string>& words) {
  QByteArrayList list;
  for (const auto& w : words) list.append(QByteArray(w.data(), static_cast<qsizetype>(w.size())));
  return list;
}

std::string ToStd(const QByteArray& bytes) { return bytes.toStdString(); }

}  // namespace

class TestSplitArguments : public QObject {
  Q_OBJECT

 private slots:
  void splitting_data();
  void splitting();
  void pathValueStaysOneWord_data();
  void pathValueStaysOneWord();
  void pathPieceKeepsItsWord();
};

void TestSplitArguments::splitting_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArrayList>("words");

  // Empty input yields no words at all, unlike blanks only, which yield one empty word.
  QTest::newRow("empty string: no words") << QByteArray("") << QByteArrayList{};
  QTest::newRow("one word") << QByteArray("-y") << QByteArrayList{"-y"};
  QTest::newRow("runs of separators") << QByteArray("a  \t\n\tb") << QByteArrayList{"a", "b"};
  QTest::newRow("leading separators") << QByteArray(" \t\n-i x") << QByteArrayList{"-i", "x"};
  // A trailing run of separators adds exactly one empty word whatever its length or mix, so "a   "
  // gives "a" and "".
  QTest::newRow("trailing blank") << QByteArray("a ") << QByteArrayList{"a", ""};
  QTest::newRow("trailing blanks: still one empty word")
      << QByteArray("a   ") << QByteArrayList{"a", ""};
  QTest::newRow("trailing tab and line feed") << QByteArray("a\t\n") << QByteArrayList{"a", ""};
  QTest::newRow("one blank only") << QByteArray(" ") << QByteArrayList{""};
  QTest::newRow("blanks only") << QByteArray("    ") << QByteArrayList{""};
  // A pair of quotes gives an empty word that is kept although it holds no characters.
  QTest::newRow("two quotes alone") << QByteArray("\"\"") << QByteArrayList{""};
  QTest::newRow("two quotes at word start") << QByteArray("\"\" b") << QByteArrayList{"", "b"};
  // The closing quote ends the word even with no separator after it, so "\"ab\"c" gives "ab" and
  // "c".
  QTest::newRow("quoted word then letter") << QByteArray("\"ab\"c") << QByteArrayList{"ab", "c"};
  QTest::newRow("quoted word then quoted word")
      << QByteArray("\"a\"\"b c\"") << QByteArrayList{"a", "b c"};
  QTest::newRow("quoted word then trailing blank")
      << QByteArray("\"a b\" ") << QByteArrayList{"a b", ""};
  // Without a closing quote the word runs to the end of the text, keeping its inner blanks, tab
  // and trailing blank.
  QTest::newRow("unclosed quote takes the rest")
      << QByteArray("-i \"my  file\tx ") << QByteArrayList{"-i", "my  file\tx "};
  // A quote opens a quoted word at a word's start; inside "ab\"c" it is an ordinary byte, and so
  // is the quote ending "d\"".
  QTest::newRow("quote inside a word is ordinary")
      << QByteArray("ab\"c d\" e") << QByteArrayList{"ab\"c", "d\"", "e"};
  // A carriage return is no separator and stays inside its word.
  QTest::newRow("carriage return is ordinary")
      << QByteArray("a\rb c\r") << QByteArrayList{"a\rb", "c\r"};
  // A backslash escapes neither the blank nor the quote after it; both stay as they are.
  QTest::newRow("backslash is no escape")
      << QByteArray("a\\ \\\"b") << QByteArrayList{"a\\", "\\\"b"};
  QTest::newRow("multi-byte characters")
      << QByteArray("a\xc3\xa7\xc3\xa3o x") << QByteArrayList{"a\xc3\xa7\xc3\xa3o", "x"};
  QTest::newRow("worked example") << QByteArray("-i \"/home/user/my clip.avi\"  -an -vcodec\tcopy")
                                  << QByteArrayList{"-i", "/home/user/my clip.avi", "-an",
                                                    "-vcodec", "copy"};
}

void TestSplitArguments::splitting() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArrayList, words);
  QCOMPARE(ToList(SplitArguments(ToStd(text))), words);
  // An ArgString made of one text piece must yield the same words as SplitArguments.
  QCOMPARE(ToList(ArgString().Text(ToStd(text)).Words()), words);
}

void TestSplitArguments::pathValueStaysOneWord_data() {
  QTest::addColumn<QByteArray>("path");

  // Each path holds something that would split or end a word if read as text: separators, quotes,
  // a leading dash, bytes that are not UTF-8, a backslash, or nothing at all.
  QTest::newRow("blank") << QByteArray("/home/user/my clip.avi");
  QTest::newRow("blanks at both ends") << QByteArray(" clip.avi ");
  QTest::newRow("tab") << QByteArray("/tmp/a\tb.avi");
  QTest::newRow("line feed") << QByteArray("/tmp/a\nb.avi");
  QTest::newRow("carriage return") << QByteArray("/tmp/a\r.avi");
  QTest::newRow("double quote") << QByteArray("/tmp/say \"hi\".avi");
  QTest::newRow("lone double quote") << QByteArray("\"");
  QTest::newRow("leading dash") << QByteArray("-rf.avi");
  QTest::newRow("not UTF-8") << QByteArray("/tmp/\xff\xfe.avi");
  QTest::newRow("backslash") << QByteArray("C:\\clip.avi");
  QTest::newRow("empty") << QByteArray("");
}

void TestSplitArguments::pathValueStaysOneWord() {
  QFETCH(QByteArray, path);
  const std::string p = ToStd(path);
  ArgString args;
  // The path sits between two text quotes, so the composed string reads as one quoted word.
  args.Text("-i \"").Path(p).Text("\" -y");

  // Words keeps the path as a single word exactly as given, including the empty path and a lone
  // quote.
  QCOMPARE(ToList(args.Words()), (QByteArrayList{"-i", path, "-y"}));
  // Composed joins the pieces unchanged, with no escaping added to the path.
  QCOMPARE(args.Composed(), "-i \"" + p + "\" -y");
  QCOMPARE(ToList(args.Paths()), QByteArrayList{path});
  // Re-splitting the composed string matches the words when the path holds no quote; a quote
  // inside it would close the quoted word early, so those rows skip this check.
  if (!path.contains('"')) QCOMPARE(ToList(SplitArguments(args.Composed())), ToList(args.Words()));
}

// Pieces join across their borders: two text pieces read as one text, and a path right after "-o"
// with no separator becomes part of that word, giving "-oa b", while the path's own blank or tab
// does not split it.
void TestSplitArguments::pathPieceKeepsItsWord() {
  ArgString args;
  args.Text(" -crf 23 ").Text(" -preset very slow -o").Path("a b").Text(" -i ").Path("c\td");
  QCOMPARE(ToList(args.Words()),
           (QByteArrayList{"-crf", "23", "-preset", "very", "slow", "-oa b", "-i", "c\td"}));
  // Paths lists the path pieces in the order they were added.
  QCOMPARE(ToList(args.Paths()), (QByteArrayList{"a b", "c\td"}));
}

QTEST_APPLESS_MAIN(TestSplitArguments)
#include "test_split_arguments.moc"
