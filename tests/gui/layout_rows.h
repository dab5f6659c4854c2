#pragma once
// Layout tables as data rows: one row per control, named after it, so that a failure names the
// control that is out of place.

#include "driver.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <initializer_list>

namespace mmg::test {

// One control of a layout.
struct Placed {
    const char* name;
    const char* kind; // its class
    QRect box;        // in its parent
    int pixels;       // the layout's face at this height; 0 for the system's font
    const char* text; // what a label, button, edit box or combo shows, a group's title; "" for lists
    const char* parent = nullptr; // the group it stands in; the window itself when null
};

// The columns and the rows of a layout test.
inline void LayoutRows(std::initializer_list<Placed> controls) {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("text");
    for (const Placed& c : controls)
        QTest::newRow(c.name) << (c.parent ? Q(c.parent) : QString()) << QByteArray(c.kind) << c.box
                              << c.pixels << Q(c.text);
}

// The control of the current row: a direct child of its parent, of its class, at its box, in its
// font, showing its text; a combo pick-only with nothing picked yet, or with the row's item.
inline void VerifyPlaced(QWidget* window, const Where& at = Where::current()) {
    QFETCH(QString, parent);
    QFETCH(QByteArray, kind);
    QFETCH(QRect, box);
    QFETCH(int, pixels);
    QFETCH(QString, text);
    QWidget* holder = parent.isEmpty() ? window : Find(window, parent.toUtf8().constData(), at);
    QWidget* w = Find(window, QTest::currentDataTag(), at);
    QCOMPARE(w->parentWidget(), holder);
    QCOMPARE(QByteArray(w->metaObject()->className()), kind);
    QCOMPARE(w->geometry(), box);
    if (pixels > 0) {
        QCOMPARE(w->font().family(), Q("微软雅黑"));
        QCOMPARE(w->font().pixelSize(), pixels);
    } else {
        QCOMPARE(w->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    }
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(w)) shown = label->text();
    if (auto* button = qobject_cast<QPushButton*>(w)) shown = button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) shown = edit->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) shown = group->title();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QVERIFY(!combo->isEditable());
        // Nothing picked yet, unless the row names the item shown at start.
        if (text.isEmpty()) QCOMPARE(combo->currentIndex(), -1);
        shown = combo->currentText();
    }
    QCOMPARE(shown, text);
}

// The columns and rows of a test of the combos' catalogues: how many items each offers, and the
// text of one of them (sample -1: none).
struct Offered {
    const char* name;
    int count;
    int sample;
    const char* text;
};

inline void ComboRows(std::initializer_list<Offered> combos) {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("sample");
    QTest::addColumn<QString>("text");
    for (const Offered& c : combos)
        QTest::newRow(c.name) << c.count << c.sample << Q(c.text);
}

inline void VerifyOffered(QWidget* window, const Where& at = Where::current()) {
    QFETCH(int, count);
    QFETCH(int, sample);
    QFETCH(QString, text);
    QComboBox* combo = Find<QComboBox>(window, QTest::currentDataTag(), at);
    QCOMPARE(combo->count(), count);
    if (sample >= 0) QCOMPARE(combo->itemText(sample), text);
}

} // namespace mmg::test
