// The quick check: the clipboard's word looked up into the page buffer, its
// entry shown in the bubble as text, the ResultView left alone, and the
// bubble removed at exit.
#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include "program_fixture.h"

#include "app/quick_check.h"
#include "app/settings_snapshot.h"
#include "platform/base/wide_string.h"
#include "platform/user/windows.h"

namespace {

using platform_testing::control_text;
using platform_testing::edit_selection;
using platform_testing::shown_notifications;

// Face and body go into the page exactly as given, so a test with markup characters must pass them
// already escaped. A body normally ends in the entry's CR, which then stands before the space and
// the br.
std::u16string bubble_html(const std::u16string& face, int size, const std::u16string& body)
{
    return u"<html><body><font face=\"" + face + u"\" size=" + utf8_to_utf16(std::to_string(size)) + u">" + body +
           u" <br><input type=button name='cmd:10' value='Ok'></body></html>";
}

// The body of the bubble on screen.
QTextBrowser* bubble_body()
{
    // The bubble is a child inside a larger window, so the search covers all widgets and not just
    // top-level ones. With no visible browser the result is null, which callers assert on before
    // use.
    QTextBrowser* body = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* browser = qobject_cast<QTextBrowser*>(widget); browser != nullptr && browser->isVisible())
            body = browser;
    return body;
}

class QuickCheckTest : public ProgramTest {
protected:
    void start_with(const std::string& dictionary_path)
    {
        // The slot has to be in Setting.dat before start(), which opens the dictionary from it.
        // The checks after it hold the precondition of the tests here: a dictionary is open and
        // the quick check is on.
        register_slot(0, u"Fruit", dictionary_path);
        ASSERT_EQ(start(), 1);
        ASSERT_NE(frame->dictionary, nullptr);
        ASSERT_NE(frame->options.quick_check, 0);
    }
    // The paste a tap on the icon posts.
    void paste(const char16_t* clipboard)
    {
        // A null clipboard leaves it empty. The message is only queued by the post, so run() has
        // to handle it before a test looks at the bubble.
        put_on_clipboard(main_window(), clipboard);
        PostMessageW(main_window(), WM_PASTE, 0, 0);
        run();
    }
};

TEST_F(QuickCheckTest, TheBubbleCarriesTheEntryOrNoWordInTheTemplateOfTheQuickFont)
{
    start_with(fruit_path);
    struct Case {
        const char16_t* word;
        const char16_t* body;
    };
    // An exact headword gives its entry; "catapult" falls back to the shorter "cat"; an empty word
    // gives the first entry, "apple"; "xyz" gives the fixed text; and the line break after
    // "cattle" does not spoil the match. Bodies keep the CR that ends the entry.
    const Case cases[] = {
        {u"bat", u"bat\r\na flying animal\r\na stick for hitting a ball\r"},
        {u"catapult", u"cat\r\na small pet\r"},
        {u"", u"apple\r\na round fruit\r"},
        {u"xyz", u"no word"},
        {u"cattle\r\n", u"cattle\r\ncows and oxen\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16_to_utf8(c.word));
        paste(c.word);
        const auto shown = shown_notifications();
        ASSERT_EQ(shown.size(), 1u) << "each check replaces the last";
        EXPECT_EQ(shown[0].title, u"Kelmo Window");
        EXPECT_EQ(shown[0].id, 10000u);
        EXPECT_EQ(shown[0].duration, 20u);
        EXPECT_EQ(shown[0].html, bubble_html(u"Tahoma", 6, c.body));
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(control_text(search_box()), u"") << "nothing was pasted into the box";
}

TEST_F(QuickCheckTest, BetweenTwoSearchesTheResultViewKeepsItsTextAndSelection)
{
    start_with(fruit_path);
    type(u"dog");
    press_enter();
    // Text, selection and focus are taken before the check so that they can be compared after it.
    // The fruit dictionary is a single page, so "bat" is looked up in the same page that the view
    // shows for "dog".
    const std::u16string page = control_text(result_view());
    const auto selection = edit_selection(result_view());
    const HWND focus = GetFocus();

    paste(u"bat");
    ASSERT_EQ(shown_notifications().size(), 1u);
    EXPECT_EQ(control_text(result_view()), page);
    EXPECT_EQ(edit_selection(result_view()), selection);
    EXPECT_EQ(GetFocus(), focus);
    EXPECT_TRUE(selects_entry(result_view(), u"dog"));

    // WM_SETTEXT replaces whatever the box holds, so the second search is for "cat" alone.
    SendMessageW(search_box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"cat"));
    press_enter();
    EXPECT_TRUE(selects_entry(result_view(), u"cat"));
}

TEST_F(QuickCheckTest, MarkupInAnEntryOrAFaceNameReachesTheBubbleAsText)
{
    start_with(write_dictionary("markup.dic", {{"tag", "<b>bold</b> & \"q\" 'a' <input type=button value='Buy'>"}}));
    change_settings([](Settings& settings) {
        // The double quote would end the face attribute and the rest would add an input element,
        // if the name went in unescaped.
        const WCHAR face[FACE_NAME_UNITS] = u"Ta\"homa'><input value='X'>";
        settings.set_quick_font_name(face);
    });
    // change_settings writes through its own Settings object, so the running frame takes up the
    // new face only here.
    apply_settings(*frame);
    paste(u"tag");
    const auto shown = shown_notifications();
    ASSERT_EQ(shown.size(), 1u);
    // The expected escapes are written out by hand. An ampersand must be escaped once only: "<b>"
    // becomes "&lt;b&gt;", not "&amp;lt;b&amp;gt;".
    EXPECT_EQ(shown[0].html, bubble_html(u"Ta&quot;homa&#39;&gt;&lt;input value=&#39;X&#39;&gt;", 6,
                                         u"tag\r\n&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot; &#39;a&#39; "
                                         u"&lt;input type=button value=&#39;Buy&#39;&gt;\r"));
    // On screen: the one button of the template, and the entry's text as it stands.
    QTextBrowser* body = bubble_body();
    ASSERT_NE(body, nullptr);
    // HTML folds the CR LF after the headword into one space, and trimmed() drops the white space
    // the template leaves at the end.
    EXPECT_EQ(body->toPlainText().trimmed(),
              QStringLiteral("tag <b>bold</b> & \"q\" 'a' <input type=button value='Buy'>"));
    // An input element that got through from the entry or the face name would add a second label
    // to this list.
    QStringList buttons;
    for (QPushButton* button : body->parentWidget()->findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Ok")});
}

TEST_F(QuickCheckTest, AnEntryLongerThan511UnitsIsCutTo511)
{
    const std::string long_text(600, 'x');
    start_with(write_dictionary("long.dic", {{"long", long_text.c_str()}}));
    paste(u"long");
    const auto shown = shown_notifications();
    ASSERT_EQ(shown.size(), 1u);
    // The headword and its CR LF take 6 of the 511 units, which leaves 505 of the 600 x's; the
    // entry's closing CR is cut off too.
    const std::u16string kept = u"long\r\n" + std::u16string(511 - 6, u'x');
    EXPECT_EQ(shown[0].html, bubble_html(u"Tahoma", 6, kept));
}

TEST(QuickCheckCut, CutsToCapacityWithoutSplittingASurrogatePair)
{
    struct Case {
        std::u16string text;
        std::size_t capacity;
        std::u16string kept;
    };
    // Capacity includes the NUL, so 4 keeps three units. The emoji takes two units: with capacity
    // 4 only its first half would fit, so the whole pair goes and "ab" stays, while 5 holds it
    // all. Capacity 1 leaves just the NUL.
    const Case cases[] = {
        {u"abc", 4, u"abc"}, {u"abcd", 4, u"abc"}, {u"ab\U0001F600", 4, u"ab"}, {u"ab\U0001F600", 5, u"ab\U0001F600"},
        {u"abc", 1, u""},
    };
    for (const Case& c : cases) {
        WCHAR out[8];
        // The filler makes a missing terminator show up as extra '#' units in the comparison.
        std::fill(std::begin(out), std::end(out), u'#');
        EXPECT_EQ(copy_cut(out, c.capacity, c.text.data(), c.text.size()), c.kept.size());
        EXPECT_EQ(std::u16string(out), c.kept);
    }
    // The word from the clipboard: 256 units and the NUL.
    const std::u16string clipboard(300, u'c');
    WCHAR word[QUICK_WORD_UNITS];
    EXPECT_EQ(copy_cut(word, QUICK_WORD_UNITS, clipboard.data(), clipboard.size()), 256u);
}

TEST_F(QuickCheckTest, WithoutADictionaryTheCheckSaysSoAndShowsNoBubble)
{
    ASSERT_EQ(start(), 1);
    ASSERT_EQ(frame->dictionary, nullptr);
    // Starting without a dictionary may already have shown boxes, so only the one added by the
    // paste is counted.
    const std::size_t before = boxes.shown().size();
    paste(u"cat");
    ASSERT_EQ(boxes.shown().size(), before + 1);
    EXPECT_EQ(boxes.shown().back().text, u"No Dictionary Selected");
    EXPECT_EQ(boxes.shown().back().caption, u"Error");
    EXPECT_EQ(boxes.shown().back().style, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(shown_notifications().empty());
}

TEST_F(QuickCheckTest, AClipboardWithoutTextDoesNothing)
{
    start_with(fruit_path);
    // No text at all differs from an empty word, which shows the first entry.
    paste(nullptr);
    EXPECT_TRUE(shown_notifications().empty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(QuickCheckTest, TheBubbleLiesInsideTheScreenInTheQuickFontAndOkRemovesIt)
{
    start_with(fruit_path);
    change_settings([](Settings& settings) {
        const WCHAR face[FACE_NAME_UNITS] = u"DejaVu Serif";
        settings.set_quick_font_name(face);
        settings.record.quick_font_size = 4;
    });
    apply_settings(*frame);
    paste(u"bat");
    ASSERT_EQ(shown_notifications().size(), 1u);

    QTextBrowser* body = bubble_body();
    ASSERT_NE(body, nullptr);
    QWidget* bubble = body->parentWidget();
    // The bubble's place is mapped to its top-level window, whose 240 by 320 area it must fit,
    // below the top 26 rows.
    const QRect place(bubble->mapTo(bubble->window(), QPoint(0, 0)), bubble->size());
    EXPECT_TRUE(QRect(0, 26, 240, 320 - 26).contains(place))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    const QTextCharFormat format = body->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")});
    // QFontInfo reports the font really used, so a face missing from the desktop would appear here
    // as its substitute.
    QFont shown = body->document()->defaultFont();
    shown.setFamilies(format.fontFamilies().toStringList());
    EXPECT_EQ(QFontInfo(shown).family(), QStringLiteral("DejaVu Serif")) << "the desktop has the face";
    EXPECT_EQ(body->toPlainText().left(3), QStringLiteral("bat"));

    // Its 20 seconds run on the desktop's clock.
    bool timed = false;
    // The test does not wait for the time to pass; it looks for a running one-shot timer of 20000
    // ms, the notification's duration of 20 in seconds.
    for (QTimer* timer : bubble->findChildren<QTimer*>())
        timed = timed || (timer->isActive() && timer->isSingleShot() && timer->interval() == 20000);
    EXPECT_TRUE(timed);

    QPushButton* ok = nullptr;
    for (QPushButton* button : bubble->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Ok"))
            ok = button;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    run();
    EXPECT_TRUE(shown_notifications().empty());
}

TEST_F(QuickCheckTest, TheBubbleStillShownAtExitIsRemoved)
{
    start_with(fruit_path);
    paste(u"cat");
    ASSERT_EQ(shown_notifications().size(), 1u);
    // The list of notifications is read after the frame is gone, so the removal must happen while
    // the program shuts down.
    stop();
    EXPECT_TRUE(shown_notifications().empty());
}

}  // namespace
