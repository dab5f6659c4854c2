#include "qt/adapters.h"

#include "core/gbk.h"

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace mmg {

namespace {

// Item data roles of a list item or report cell: its exact bytes and its ItemValue.
constexpr int kBytesRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;

QByteArray BytesOf(const Text& t) {
    return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

bool IsAscii(const Text& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QColor ToQColor(Colour c) {
    return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                  static_cast<int>((c >> 16) & 0xFFu));
}

Colour FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

template <class Widget> Widget* NamedWidget(QWidget* window, const char* name) {
    if (auto* widget = window->findChild<Widget*>(QString::fromUtf8(name))) return widget;
    std::fprintf(stderr, "mobforge: no control %s in the window\n", name);
    std::abort();
}

} // namespace

QString ToQString(const Text& gbk) {
    // Most texts of the program are ASCII; they need no trip through iconv.
    if (IsAscii(gbk)) return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
    const std::string utf8 = GbkToUtf8Lossy(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Text FromQString(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return utf8.toStdString();
    if (auto whole = Utf8ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))))
        return *whole;
    // Only a replacement character shown for bytes that were never GBK can get here: it has no
    // GBK form and is left out rather than written as a substitute.
    Text out;
    for (char32_t cp : s.toUcs4()) {
        const QByteArray one = QString::fromUcs4(&cp, 1).toUtf8();
        if (auto gbk = Utf8ToGbk(std::string_view(one.constData(), static_cast<std::size_t>(one.size()))))
            out += *gbk;
    }
    return out;
}

// --- QtEditBox -------------------------------------------------------------------------------

QtEditBox::QtEditBox(QLineEdit* edit) : m_edit(edit), m_shown(edit->text()) {
    m_bytes = FromQString(m_shown);
    m_colour = FromQColor(edit->palette().color(QPalette::Text));
}

Text QtEditBox::text() const {
    const QString now = m_edit->text();
    return now == m_shown ? m_bytes : FromQString(now);
}

void QtEditBox::setText(const Text& t) {
    m_bytes = t;
    m_shown = ToQString(t);
    m_edit->setText(m_shown);
}

void QtEditBox::append(const Text& t) {
    setText(text() + t);
    // setText leaves the caret at the end already; say so, since scrolling to the end depends on it.
    m_edit->end(false);
}

Colour QtEditBox::textColour() const {
    return m_colour;
}

void QtEditBox::setTextColour(Colour c) {
    m_colour = c;
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, ToQColor(c));
    m_edit->setPalette(palette);
}

// --- QtComboBox ------------------------------------------------------------------------------

QtComboBox::QtComboBox(QComboBox* combo) : m_combo(combo) {
    for (int i = 0; i < combo->count(); ++i)
        m_items.push_back(FromQString(combo->itemText(i)));
}

void QtComboBox::setItems(const std::vector<Text>& items) {
    m_items = items;
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(items.size()));
    for (const Text& item : items)
        shown.append(ToQString(item));
    m_combo->clear();
    m_combo->addItems(shown);
    // A combo selects its first item on its own; the program's combos start with none.
    m_combo->setCurrentIndex(-1);
}

int QtComboBox::count() const {
    return static_cast<int>(m_items.size());
}

Text QtComboBox::itemText(int index) const {
    return (index >= 0 && index < count()) ? m_items[static_cast<std::size_t>(index)] : Text{};
}

int QtComboBox::selection() const {
    return m_combo->currentIndex();
}

void QtComboBox::setSelection(int index) {
    if (count() == 0) return;
    m_combo->setCurrentIndex(index < 0 ? -1 : std::min(index, count() - 1));
}

// --- QtListBox -------------------------------------------------------------------------------

QtListBox::QtListBox(QListWidget* list) : m_list(list) {}

void QtListBox::addItem(const Text& text, std::int32_t value) {
    // The data is set before the item joins the list, so no change signal runs per role.
    auto* item = new QListWidgetItem(ToQString(text));
    item->setData(kBytesRole, BytesOf(text));
    item->setData(kValueRole, value);
    m_list->addItem(item);
}

int QtListBox::count() const {
    return m_list->count();
}

Text QtListBox::itemText(int index) const {
    const QListWidgetItem* item = (index >= 0 && index < count()) ? m_list->item(index) : nullptr;
    return item ? item->data(kBytesRole).toByteArray().toStdString() : Text{};
}

std::int32_t QtListBox::itemValue(int index) const {
    const QListWidgetItem* item = (index >= 0 && index < count()) ? m_list->item(index) : nullptr;
    return item ? item->data(kValueRole).toInt() : -1;
}

int QtListBox::selection() const {
    // The current row may be set while no item is selected; only a selected item counts.
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void QtListBox::deleteItem(int index) {
    if (index < 0 || index >= count()) return;
    delete m_list->takeItem(index);
    // Qt moves the selection to a neighbour; the program wants none.
    m_list->selectionModel()->clear();
}

void QtListBox::clear() {
    m_list->clear();
}

// --- QtReportList ----------------------------------------------------------------------------

QtReportList::QtReportList(QTreeWidget* tree) : m_tree(tree) {}

int QtReportList::currentRow() const {
    // The selected row: what the user sees highlighted.
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? -1 : m_tree->indexOfTopLevelItem(selected.first());
}

Text QtReportList::cellText(int row, int column) const {
    const QTreeWidgetItem* item = m_tree->topLevelItem(row);
    if (!item || column < 0 || column >= m_tree->columnCount()) return {};
    return item->data(column, kBytesRole).toByteArray().toStdString();
}

void QtReportList::addRow(const std::vector<Text>& cells) {
    auto* item = new QTreeWidgetItem;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const int c = static_cast<int>(column);
        item->setText(c, ToQString(cells[column]));
        item->setData(c, kBytesRole, BytesOf(cells[column]));
    }
    m_tree->addTopLevelItem(item);
}

// --- QtKit -----------------------------------------------------------------------------------

QtEditBox QtKit::edit(const char* name) const {
    return QtEditBox(NamedWidget<QLineEdit>(m_window, name));
}

QtComboBox QtKit::combo(const char* name) const {
    return QtComboBox(NamedWidget<QComboBox>(m_window, name));
}

QtListBox QtKit::list(const char* name) const {
    return QtListBox(NamedWidget<QListWidget>(m_window, name));
}

} // namespace mmg
