/*
 * Tests the XP-style look by driving a real main frame and hand-built style options, then
 * comparing single pixels of grabbed widgets or magenta canvases with the colour table the fixture
 * reads under a fixed light palette. The fixture installs that style if the application does not
 * already use it, sets the light palette and turns the window-system shadow setting off, and
 * TearDown restores both. WaitFor pumps the event loop until a popup or window reaches the state a
 * check needs. Later tests switch to a dark test palette to check recolouring, text contrast and
 * saved screenshots.
 */
#include "platform/qt/ChromeColors.h"
#include "platform/qt/DropShadow.h"
#include "tests/support/qt/FrameTestSupport.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/app/SplashDlg.h"
#include "ui/frame/CommandBarXP.h"
#include "ui/frame/CommandIds.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A fixed palette, so the colour table and the pixel expectations do not depend on the desktop
// theme; in the Disabled group only Text and WindowText are set here.
QPalette LightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(236, 233, 216));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    palette.setColor(QPalette::Button, QColor(236, 233, 216));
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(49, 106, 197));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::Dark, QColor(172, 168, 153));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(172, 168, 153));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(172, 168, 153));
    return palette;
}

// Polls the condition and lets events run for up to 20 ms between checks, stopping once it holds
// or about 3000 ms have passed. The last call decides the result, so a condition that turns true
// during the final processEvents still counts. A timeout returns false without failing the test,
// so callers that need the state wrap the call in ASSERT_TRUE.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Scans the widget's direct children for a DropShadow and returns the first one, or nullptr if
// none is attached; callers check for nullptr before using it.
DropShadow* ShadowOf(QWidget* widget) {
    for (QObject* child : widget->children())
        if (auto* shadow = dynamic_cast<DropShadow*>(child))
            return shadow;
    return nullptr;
}

// A 16×16 icon in one flat colour, so a pixel inside the drawn image tells whether the icon, its
// silhouette or the background was painted there.
QIcon SolidIcon(QColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class CommandBarXPTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // Installs the style only when the application style is not already one, so SetUp in later
        // tests does not install it a second time.
        if (!dynamic_cast<CCommandBarXPCtrl*>(QApplication::style()))
            InstallCommandBarXP();
        // Shortens the splash dialog's timeout to 1 ms for frames created by these tests.
        CSplashDlg::s_timeoutMs = 1;
        // Overrides the window-system shadow setting with false while the test runs; TearDown
        // removes the override by passing std::nullopt.
        DropShadow::OverrideWindowSystemShadows(false);
        // Saved before it is replaced, so TearDown can restore it, also after tests that switch to
        // the dark palette.
        m_savedPalette = QApplication::palette();
        QApplication::setPalette(LightPalette());
        // Read after the light palette is set, so m_colours holds the table that the pixel checks
        // compare against.
        m_colours = CurrentXpColors();
    }
    void TearDown() override {
        QApplication::setPalette(m_savedPalette);
        DropShadow::OverrideWindowSystemShadows(std::nullopt);
    }

    // Magenta is not among the light palette's colours, so a pixel the style leaves unpainted will
    // not match an expected table colour by chance.
    QImage Canvas(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        return image;
    }

    FrameEnvironment env;
    ScriptedPrompt prompt;
    QPalette m_savedPalette;
    // Zero-initialised here and filled by SetUp.
    XpColors m_colours{};
};

// Pins four entries of the light palette's table, so a change to how the colours are derived shows
// up here first.
TEST_F(CommandBarXPTest, TheTableIsTheLightPalettesColours) {
    EXPECT_EQ(m_colours.menuBackground, qRgb(248, 248, 248));
    EXPECT_EQ(m_colours.barBackground, qRgb(239, 237, 223));
    EXPECT_EQ(m_colours.highlightFill, qRgb(193, 210, 237));
    EXPECT_EQ(m_colours.pressedFill, qRgb(155, 168, 190));
}

// List rows leave room for the marks of accented capitals at every size, so a name like "Özdemir"
// is never drawn as "Ozdemir".
TEST_F(CommandBarXPTest, ListRowsHoldAccentedCapitalsWhole) {
    CCommandBarXPCtrl style;
    // Sizes from small to large, because the row height and the accent marks round differently at
    // different sizes.
    for (int pixels : {9, 11, 12, 13, 16, 20}) {
        QStyleOptionViewItem option;
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        option.fontMetrics = QFontMetrics(font);
        option.text = QStringLiteral("Brandt, Bert");
        const QFontMetrics& metrics = option.fontMetrics;
        const QRect glyphs = metrics.boundingRect(QStringLiteral("\u00C5\u00D6\u00C9"));
        // The text is centred in its row by the font's height; the marks reach glyphs.top() above the
        // baseline.
        const int row = style.sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize()).height();
        // Worked example: with a row of 20, a font height of 15 and an ascent of 12, the baseline
        // is (20 - 15) / 2 + 12 = 14. glyphs.top() is negative, so the sum stays at 0 or above
        // only while the marks' top is still inside the row.
        const int baseline = (row - metrics.height()) / 2 + metrics.ascent();
        EXPECT_GE(baseline + glyphs.top(), 0) << pixels << " px: row " << row;
    }
}

TEST_F(CommandBarXPTest, MenuBarAndHotMenuBarButton) {
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.resize(640, 400);
    frame.show();
    QMenuBar* bar = frame.menuBar();
    const QImage plain = bar->grab().toImage();
    // Three pixels in from the right and at half height lies past the last menu title, so the
    // pixel shows the bar's own background.
    EXPECT_EQ(plain.pixel(plain.width() - 3, plain.height() / 2), m_colours.barBackground);

    QStyleOptionMenuItem option;
    option.initFrom(bar);
    // A 40×20 item drawn alone on a canvas: the corners (0,0) and (39,19) must be the highlight
    // border and (2,2), just inside it, the fill.
    option.rect = QRect(0, 0, 40, 20);
    option.text = QStringLiteral("&File");
    option.menuItemType = QStyleOptionMenuItem::Normal;
    // Enabled and selected, with no sunken state, is the hot look of a menu title.
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    QImage hot = Canvas({40, 20});
    {
        QPainter painter(&hot);
        bar->style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, bar);
    }
    EXPECT_EQ(hot.pixel(0, 0), m_colours.highlightBorder);
    EXPECT_EQ(hot.pixel(39, 19), m_colours.highlightBorder);
    EXPECT_EQ(hot.pixel(2, 2), m_colours.highlightFill);
}

TEST_F(CommandBarXPTest, AnOpenMenuJoinsItsButtonAndHasAShadow) {
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.setGeometry(40, 40, 640, 400);
    frame.show();
    ASSERT_TRUE(WaitFor([&] { return frame.isVisible(); }));
    QMenuBar* bar = frame.menuBar();
    QAction* file = bar->actions().at(0);
    // Activating the File title opens its menu through the event loop, which is why the next line
    // waits for the menu to appear.
    bar->setActiveAction(file);
    QMenu* menu = file->menu();
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    const QRect button = bar->actionGeometry(file);
    // The gap left in the popup's top edge must be exactly as wide as the open button, so the
    // popup and the button read as one shape.
    EXPECT_EQ(CCommandBarXPCtrl::MenuGapWidth(menu), button.width());

    const QImage popup = menu->grab().toImage();
    EXPECT_EQ(popup.pixel(0, 0), m_colours.frame);
    EXPECT_EQ(popup.pixel(button.width() / 2, 0), m_colours.barBackground) << "no line under the open button";
    EXPECT_EQ(popup.pixel(button.width() + 4, 0), m_colours.frame);
    EXPECT_EQ(popup.pixel(1, popup.height() / 2), m_colours.barBackground)
        << "the image column runs through the frame";
    QAction* separator = nullptr;
    for (QAction* action : menu->actions())
        if (action->isSeparator()) {
            separator = action;
            break;
        }
    ASSERT_NE(separator, nullptr);
    const QRect line = menu->actionGeometry(separator);
    EXPECT_EQ(line.height(), 5);
    // The text part starts one pixel past the image column, which is kImageButton wide.
    const int textLeft = line.left() + CCommandBarXPCtrl::kImageButton.width() + 1;
    // The separator's line is drawn in the bar colour on its middle row (top + 2) and begins some
    // way right of textLeft: 5 pixels past textLeft is still menu background, 20 past is the line,
    // the row above is background, and 4 pixels in from the left the image column keeps the bar
    // colour.
    EXPECT_EQ(popup.pixel(textLeft + 20, line.top() + 2), m_colours.barBackground);
    EXPECT_EQ(popup.pixel(textLeft + 20, line.top()), m_colours.menuBackground);
    EXPECT_EQ(popup.pixel(textLeft + 5, line.top() + 2), m_colours.menuBackground);
    EXPECT_EQ(popup.pixel(line.left() + 4, line.top() + 2), m_colours.barBackground);

    const QImage joined = bar->grab().toImage();
    // With the menu open, the button's left edge takes the frame colour and its bottom row the bar
    // colour, so the border runs on from the button into the popup with no line between them.
    EXPECT_EQ(joined.pixel(button.left(), button.center().y()), m_colours.frame);
    EXPECT_EQ(joined.pixel(button.center().x(), button.bottom()), m_colours.barBackground);

    DropShadow* shadow = ShadowOf(menu);
    ASSERT_NE(shadow, nullptr);
    // The shadow strips appear after the menu is shown, so the test waits for both before
    // comparing the right strip's geometry with ShadowStripRect.
    ASSERT_TRUE(WaitFor([&] { return shadow->RightStrip() && shadow->BottomStrip(); }));
    EXPECT_EQ(shadow->RightStrip()->geometry(), ShadowStripRect(menu->frameGeometry(), ShadowStrip::Right));
    EXPECT_TRUE(menu->isVisible()) << "the strips leave the menu open";
    // A QPointer becomes null when its object is deleted, which is how the check sees that closing
    // the menu removes the strip.
    QPointer<CShadowWnd> right = shadow->RightStrip();
    menu->close();
    // Lets pending events run, deferred deletions among them, before the pointer is checked.
    QApplication::processEvents();
    EXPECT_TRUE(right.isNull());
}

// One tool-button state combination with the colour expected at the corner (0,0) and just inside
// it at (1,1).
struct ButtonCase {
    const char* name;
    QStyle::State state;
    QRgb border;
    QRgb fill;
};

TEST_F(CommandBarXPTest, ToolbarButtonStates) {
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    // The object name marks a toolbar for the XP look: the gripper test gives a bare toolbar the
    // same name, and a toolbar without it is not an XP toolbar.
    auto* toolbar = frame.findChild<QToolBar*>(QStringLiteral("toolbar128"));
    ASSERT_NE(toolbar, nullptr);
    auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().at(0)));
    ASSERT_NE(button, nullptr);
    // The first four cases include State_Enabled; "disabled hot" leaves it out to check that
    // hovering over a disabled button draws no highlight.
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_AutoRaise;
    const ButtonCase cases[] = {
        {"hot", on | QStyle::State_MouseOver, m_colours.highlightBorder, m_colours.highlightFill},
        {"pressed", on | QStyle::State_MouseOver | QStyle::State_Sunken, m_colours.highlightBorder,
         m_colours.pressedFill},
        {"checked", on | QStyle::State_On, m_colours.highlightBorder, m_colours.highlightFill},
        {"plain", on, m_colours.barBackground, m_colours.barBackground},
        {"disabled hot", QStyle::State_AutoRaise | QStyle::State_MouseOver, m_colours.barBackground,
         m_colours.barBackground},
    };
    for (const ButtonCase& c : cases) {
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.rect = QRect(0, 0, 24, 24);
        option.state = c.state;
        option.icon = SolidIcon(Qt::red);
        option.iconSize = QSize(16, 16);
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        option.subControls = QStyle::SC_ToolButton;
        QImage image = Canvas({24, 24});
        {
            QPainter painter(&image);
            button->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, button);
        }
        EXPECT_EQ(image.pixel(0, 0), c.border) << c.name;
        EXPECT_EQ(image.pixel(1, 1), c.fill) << c.name;
        const bool enabled = c.state & QStyle::State_Enabled;
        // A pressed button is also hovered, so "hot" means mouse-over without sunken, and the
        // pressed case takes the plain branch.
        const bool hot = (c.state & QStyle::State_MouseOver) && !(c.state & QStyle::State_Sunken);
        // Centred in 24 pixels, a 16-pixel icon covers 4..19: plain and pressed images start at
        // (4,4) and leave (20,20) as fill, the hot image starts at (3,3) with its silhouette
        // covering (20,20), and a disabled image is drawn as the silhouette at the centre.
        if (!enabled) {
            EXPECT_EQ(image.pixel(12, 12), m_colours.imageShadow) << "disabled images are silhouettes";
        } else if (hot) {
            EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0)) << "the hot image moves up and left";
            EXPECT_EQ(image.pixel(20, 20), m_colours.imageShadow) << "with its silhouette under it";
        } else {
            EXPECT_EQ(image.pixel(4, 4), qRgb(255, 0, 0)) << c.name;
            EXPECT_EQ(image.pixel(20, 20), c.fill) << c.name;
        }
    }
}

struct ItemCase {
    const char* name;
    bool selected;
    bool checked;
    QPoint at;
    QRgb expected;
};

TEST_F(CommandBarXPTest, PopupMenuItems) {
    QMenuBar bar;
    QMenu* menu = bar.addMenu(QStringLiteral("&View"));
    QAction* item = menu->addAction(QStringLiteral("&Toolbar"));
    item->setCheckable(true);
    ASSERT_TRUE(CCommandBarXPCtrl::IsXpMenu(menu));
    // Same offset as textLeft in the menu test: one pixel past the image column.
    const int column = CCommandBarXPCtrl::kImageButton.width() + 1;
    // A checked item draws a box in the image column, with its border at (3,3) and its fill at
    // (4,4); when the item is also selected, that fill becomes checkedHighlightFill.
    const ItemCase cases[] = {
        {"selected", true, false, {0, 0}, m_colours.highlightBorder},
        {"selected fill", true, false, {column + 2, 2}, m_colours.highlightFill},
        {"image column", false, false, {2, 2}, m_colours.barBackground},
        {"text part", false, false, {column + 2, 2}, m_colours.menuBackground},
        {"check box border", false, true, {3, 3}, m_colours.highlightBorder},
        {"check box", false, true, {4, 4}, m_colours.highlightFill},
        {"selected check box", true, true, {4, 4}, m_colours.checkedHighlightFill},
    };
    for (const ItemCase& c : cases) {
        QStyleOptionMenuItem option;
        option.initFrom(menu);
        option.rect = QRect(0, 0, 160, 24);
        // The tab separates the label from the shortcut, as in real menu texts.
        option.text = QStringLiteral("&Toolbar\tCtrl+T");
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NonExclusive;
        option.checked = c.checked;
        option.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
        QImage image = Canvas({160, 24});
        {
            QPainter painter(&image);
            menu->style()->drawControl(QStyle::CE_MenuItem, &option, &painter, menu);
        }
        EXPECT_EQ(image.pixel(c.at), c.expected) << c.name;
    }
    QStyleOptionMenuItem separator;
    separator.initFrom(menu);
    separator.menuItemType = QStyleOptionMenuItem::Separator;
    // 5 pixels, the same separator height the menu test measures inside a real frame.
    EXPECT_EQ(menu->style()->sizeFromContents(QStyle::CT_MenuItem, &separator, {}, menu).height(), 5);
    QStyleOptionMenuItem normal;
    normal.initFrom(menu);
    normal.text = QStringLiteral("X");
    // A normal row must be at least two pixels taller than the image button, so the image fits
    // inside the row.
    EXPECT_GE(menu->style()->sizeFromContents(QStyle::CT_MenuItem, &normal, {}, menu).height(),
              CCommandBarXPCtrl::kImageButton.height() + 2);
}

// A menu that is not on a menu bar, and a toolbar without the marking name, are not given the XP
// look.
TEST_F(CommandBarXPTest, OtherMenusKeepTheDesktopLook) {
    QWidget pane;
    QMenu context(&pane);
    EXPECT_FALSE(CCommandBarXPCtrl::IsXpMenu(&context));
    QToolBar other;
    EXPECT_FALSE(CCommandBarXPCtrl::IsXpToolBar(&other));
}

TEST_F(CommandBarXPTest, GripperLinesAlternate) {
    QToolBar toolbar;
    toolbar.setObjectName(QStringLiteral("toolbar128"));
    QStyleOption option;
    option.initFrom(&toolbar);
    option.rect = QRect(0, 0, 12, 20);
    QImage image = Canvas({12, 20});
    {
        QPainter painter(&image);
        toolbar.style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, &toolbar);
    }
    // The gripper lines are compared with the system colours derived from the palette, not with
    // the XP table; (1,10), outside the lines, is the bar background.
    const SystemColors system = SystemColorsOf(QApplication::palette());
    EXPECT_EQ(image.pixel(6, 4), system.buttonFace);
    EXPECT_EQ(image.pixel(6, 5), system.buttonShadow);
    EXPECT_EQ(image.pixel(6, 6), system.buttonFace);
    EXPECT_EQ(image.pixel(1, 10), m_colours.barBackground);
}

TEST_F(CommandBarXPTest, ChevronFont) {
    const QFont font = CCommandBarXPCtrl::ChevronFont();
    EXPECT_EQ(font.family(), "Verdana");
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSize(), 8);
}

// The first check makes sure the dark table differs from the light one, so the pixel check that
// follows cannot be passed by a stale light colour.
TEST_F(CommandBarXPTest, AChangedPaletteRecoloursAtTheNextPaint) {
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.resize(640, 400);
    frame.show();
    // Switching the palette after the frame is shown and letting events run is enough for the
    // bar's next grab to use the dark table.
    QApplication::setPalette(DarkTestPalette());
    QApplication::processEvents();
    const XpColors dark = CurrentXpColors();
    EXPECT_NE(dark.barBackground, m_colours.barBackground);
    const QImage bar = frame.menuBar()->grab().toImage();
    EXPECT_EQ(bar.pixel(bar.width() - 3, bar.height() / 2), dark.barBackground);
}

TEST_F(CommandBarXPTest, EveryTextStaysReadable) {
    for (const QPalette& palette : {LightPalette(), DarkTestPalette()}) {
        // The table is computed straight from each palette's system colours, so no widget is
        // needed. Ordinary text pairs need a ratio of 4.5; lower floors apply to the pressed fill
        // (3.0), disabled text (2.0) and the selection border on the menu background (1.5).
        const XpColors c = ComputeXpColors(SystemColorsOf(palette), false);
        const struct {
            const char* what;
            QRgb text;
            QRgb fill;
            double least;
        } pairs[] = {
            {"menu item", c.itemText, c.menuBackground, 4.5},
            {"selected item", c.selectedItemText, c.highlightFill, 4.5},
            {"disabled item", c.disabledText, c.menuBackground, 2.0},
            {"toolbar button", c.buttonText, c.barBackground, 4.5},
            {"hot button", c.hotButtonText, c.highlightFill, 4.5},
            {"pressed button", c.hotButtonText, c.pressedFill, 3.0},
            {"disabled button", c.disabledText, c.barBackground, 2.0},
            {"selected item border", c.highlightBorder, c.menuBackground, 1.5},
        };
        for (const auto& pair : pairs)
            EXPECT_GE(ContrastRatio(pair.text, pair.fill), pair.least)
                << pair.what << (palette.color(QPalette::Base).lightness() < 128 ? " (dark)" : " (light)");
    }
}

// The context-help button's glyph stands out from the toolbar under a light and a dark palette.
TEST_F(CommandBarXPTest, TheContextHelpButtonReadsOnLightAndDarkBars) {
    for (const auto& [name, palette] :
         {std::pair{"light", LightPalette()}, std::pair{"dark", DarkTestPalette()}}) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        frame.resize(640, 400);
        frame.show();
        QApplication::processEvents();
        auto* bar = frame.findChild<QToolBar*>(QStringLiteral("toolbar128"));
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(frame.Action(ID_CONTEXT_HELP));
        ASSERT_NE(button, nullptr);
        const QImage image = bar->grab().toImage();
        // Sampled at the same right-edge point as the menu bar checks, so the button is measured
        // against the fill the bar actually drew.
        const QRgb barFill = image.pixel(image.width() - 3, image.height() / 2);
        // The contrast found inside the button's rectangle against that fill must reach 3.0.
        EXPECT_GE(StrongestContrast(image, button->geometry(), barFill), 3.0);
        SaveScreenshot(bar, QStringLiteral("main_toolbar_%1").arg(QLatin1String(name)));
        frame.close();
    }
}

// Every item of every menu and submenu, the recent files among them, is drawn whole: its text (and its
// shortcut) fits the rectangle the item is drawn in, and the item lies inside the menu.
TEST_F(CommandBarXPTest, EveryMenuShowsItsItemsWhole) {
    const char* recentKey = "Software\\Quillex\\Pelmora\\Recent Document List";
    // Two recent documents are stored before the frame exists, so the recent-files submenu has
    // entries to measure.
    env.registry.CreateKey(recentKey);
    env.registry.WriteDword(recentKey, "DocumentCount", 2);
    env.registry.WriteString(recentKey, "Document1", "/home/anna/Documents/Household appointments 2026.pgr");
    env.registry.WriteString(recentKey, "Document2", "/home/anna/Work/Quarterly review contacts.pgr");
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    frame.setGeometry(20, 20, 760, 520);
    frame.show();
    ASSERT_TRUE(WaitFor([&] { return frame.isVisible(); }));

    int checkedItems = 0;
    // Declared as std::function so the lambda can call itself for submenus. An ASSERT inside it
    // returns from the current call only, so a menu that does not open fails the test without
    // stopping the outer loop.
    const std::function<void(QMenu*, const QString&)> check = [&](QMenu* menu, const QString& name) {
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); })) << name.toStdString();
        QApplication::processEvents();
        EXPECT_FALSE(SaveScreenshot(menu, QStringLiteral("menu_") + name).isEmpty());
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            // The text before the tab is the label and the rest is the shortcut. The label's width
            // comes from the style's own MenuTextWidth; a shortcut adds kMenuShortcutGap plus its
            // advance, and the total must fit the item's text rectangle.
            const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
            const QString shortcut = action->text().section(QLatin1Char('\t'), 1);
            // The action's font takes the menu's font for the properties the action does not set
            // itself.
            const QFont font = action->font().resolve(menu->font());
            int needed = CCommandBarXPCtrl::MenuTextWidth(font, label);
            if (!shortcut.isEmpty())
                needed +=
                    CCommandBarXPCtrl::kMenuShortcutGap + QFontMetrics(font).horizontalAdvance(shortcut);
            const QRect item = menu->actionGeometry(action);
            const QRect text = CCommandBarXPCtrl::MenuItemTextRect(item);
            EXPECT_LE(needed, text.width()) << name.toStdString() << ": \"" << label.toStdString() << "\"";
            // The item's right edge must stay inside the menu's frame, which is kMenuFrame pixels
            // wide on the right.
            EXPECT_LE(item.right(), menu->width() - 1 - CCommandBarXPCtrl::kMenuFrame) << label.toStdString();
            ++checkedItems;
            if (QMenu* sub = action->menu()) {
                // The submenu opens at the item's top-right corner in global coordinates. Its
                // screenshot name extends the parent's: for example "file" and the label "Recent
                // &Files" give "file_recent_files".
                sub->popup(menu->mapToGlobal(item.topRight()));
                check(sub, name + QLatin1Char('_') +
                               QString(label)
                                   .remove(QLatin1Char('&'))
                                   .toLower()
                                   .replace(QLatin1Char(' '), QLatin1Char('_')));
                sub->close();
            }
        }
    };
    // Each top-level menu is opened by activating its title, checked, and then closed, with events
    // processed before the next title is activated.
    for (QAction* top : frame.menuBar()->actions()) {
        frame.menuBar()->setActiveAction(top);
        check(top->menu(), QString(top->text()).remove(QLatin1Char('&')).toLower());
        top->menu()->close();
        QApplication::processEvents();
    }
    // A floor on the number of items checked, so a run in which menus failed to open or came up
    // empty fails here.
    EXPECT_GE(checkedItems, 40) << "every menu was opened";
}

TEST_F(CommandBarXPTest, ScreenshotsWithAnOpenMenu) {
    for (const auto& [name, palette] : {std::pair{"main_window_menu_light", LightPalette()},
                                        std::pair{"main_window_menu_dark", DarkTestPalette()}}) {
        QApplication::setPalette(palette);
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        frame.setGeometry(20, 20, 760, 520);
        frame.show();
        ASSERT_TRUE(WaitFor([&] { return frame.isVisible(); }));
        QAction* file = frame.menuBar()->actions().at(0);
        frame.menuBar()->setActiveAction(file);
        ASSERT_TRUE(WaitFor([&] { return file->menu()->isVisible(); }));
        DropShadow* shadow = ShadowOf(file->menu());
        // Not asserted: the screenshot is taken even if the shadow strip does not appear within
        // the wait.
        WaitFor([&] { return shadow && shadow->BottomStrip(); });
        QApplication::processEvents();
        // Grabs the screen at the frame's geometry instead of grabbing the frame widget, so the
        // popup windows lying over it are captured too.
        const QPixmap picture = frame.screen()->grabWindow(0, 20, 20, 760, 520);
        // The output folder comes from a compile-time definition and is created if it does not
        // exist yet.
        const QString dir = QStringLiteral(PELM_ARTIFACTS_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(picture.save(dir + QStringLiteral("/") + name + QStringLiteral(".png")));
        file->menu()->close();
        frame.close();
        QApplication::processEvents();
    }
}

} // namespace
