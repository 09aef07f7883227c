// Text from the network made safe to show and to hand to a script.
#include "platform/browser/PageText.h"

#include <QChar>
#include <QCoreApplication>
#include <QJSEngine>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(PageText, PrintableLeavesOutWhatHidesOrDisguisesTheRest) {
    struct Case {
        const char16_t* text;
        const char16_t* printable;
    };
    const Case cases[] = {
        {u"USD 7.10", u"USD 7.10"},
        {u"人民币\u3000元", u"人民币\u3000元"},                // an ideographic space shows
        {u"a\u0007b\u001Bc\u007Fd\u0085e", u"abcde"},          // C0, DEL, C1
        {u"a\u200Bb\uFEFFc\u00ADd", u"abcd"},                  // zero widths, byte order mark
        {u"evil\u202Etxt.exe\u2066x\u2069", u"eviltxt.exex"},  // overrides, isolates
        {u"one\u2028two\u2029three\nfour", u"onetwothreefour"},
        {u"\U0001F600 stays", u"\U0001F600 stays"},
    };
    // fromUtf16 without a length reads up to the terminating zero, so a case in this table cannot
    // hold U+0000.
    for (const Case& c : cases)
        EXPECT_EQ(platform::Printable(QString::fromUtf16(c.text)).toStdU16String(),
                  std::u16string(c.printable));
    // A lone half of a surrogate pair shows as the replacement character.
    const QChar half[] = {QChar(u'a'), QChar(char16_t(0xD800)), QChar(u'b')};
    // The length is passed because the array has no terminating zero; three units go in and three
    // come out.
    EXPECT_EQ(platform::Printable(QString(half, 3)), QString::fromUtf16(u"a\uFFFDb"));
}

TEST(PageText, PrintableStartSaysWhereItWasCut) {
    // The limit counts the text kept and the ellipsis comes on top: six characters cut at 3 give
    // four.
    EXPECT_EQ(platform::PrintableStart("abcdef", 3), QString::fromUtf8("abc…"));
    // Text exactly as long as the limit is whole and gets no ellipsis.
    EXPECT_EQ(platform::PrintableStart("abc", 3), QString("abc"));
    // Losing a hidden character is not a cut: five units become four, with no ellipsis.
    EXPECT_EQ(platform::PrintableStart(QString::fromUtf16(u"ab\u202Ecd"), 10), QString("abcd"));
}

TEST(PageText, AScriptStringGivesBackItsTextWhateverTheTextHolds) {
    const QString texts[] = {
        "",
        "USD 7.10",
        "\"quoted\" and \\ backslashes \\\"",
        QString::fromUtf16(u"line\nbreaks\r\u2028\u2029of every kind"),
        "</script><script>alert(1)</script>",
        QString("nul") + QChar(u'\0') + "inside",
        QString::fromUtf16(u"人民币 \U0001F600"),
    };
    // QCoreApplication keeps references to argc and argv, so both are declared before it and
    // outlive it; QJSEngine in turn needs the application to exist first.
    int argc = 1;
    char name[] = "page_text_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    QJSEngine engine;
    for (const QString& text : texts) {
        const QString literal = platform::ScriptString(text);
        EXPECT_LE(literal.size(), text.size() * 6 + 2);
        // A string literal alone is a whole program, and its value is the string.
        const QJSValue value = engine.evaluate(literal);
        ASSERT_FALSE(value.isError()) << literal.toStdString();
        EXPECT_EQ(value.toString(), text) << literal.toStdString();
        EXPECT_FALSE(literal.contains('\n') || literal.contains(QChar(0x2028)));
    }
    // Appended, after what the script already holds.
    QString script = "var a=";
    platform::AppendScriptString(script, "x\"y");
    EXPECT_EQ(script, "var a=\"x\\\"y\"");
}

}  // namespace
