/*
 * Lists entries whose shown text may differ from their real name, and reports row changes and
 * clicks alike through chosen(). The real name is stored beside an entry only when the two differ,
 * and entry() falls back to the text.
 */
#include "NavigationPanel.h"

#include "common/FileName.h"

#include <cmath>

NavigationPanel::NavigationPanel(double twipsPerPixel, QWidget* parent) : QListWidget(parent), tpp(twipsPerPixel)
{
    setObjectName(QStringLiteral("LogList"));
    // Every entry is one line in one font: the list lays out thousands of files without
    // measuring each of them again at every change.
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, &NavigationPanel::chosen);
    // A click on the current row changes no row, so only this connection reports it; a click on
    // another row can emit chosen() twice.
    connect(this, &QListWidget::itemClicked, this, &NavigationPanel::chosen);
}

int NavigationPanel::px(double twips) const { return int(std::lround(twips / tpp)); }

QString NavigationPanel::entry(int index) const
{
    const QListWidgetItem* it = item(index);
    if (!it)
        return {};
    const QVariant name = it->data(Qt::UserRole);
    return name.isValid() ? name.toString() : it->text();
}

void NavigationPanel::addEntry(const QString& name)
{
    auto* it = new QListWidgetItem(FileName::shown(name));
    if (it->text() != name)
        it->setData(Qt::UserRole, name);
    addItem(it);
}

void NavigationPanel::removeEntry(int index)
{
    const QSignalBlocker quiet(this);
    delete takeItem(index);
}

void NavigationPanel::choose(int index)
{
    {
        // The blocker silences chosen() too, so its scope must end before the emit below.
        const QSignalBlocker quiet(this);
        setCurrentRow(index);
    }
    emit chosen();
}

double NavigationPanel::widthTwips() const { return width() * tpp; }
void NavigationPanel::setWidthTwips(double width) { resize(px(width), height()); }
void NavigationPanel::setHeightTwips(double height) { resize(width(), px(height)); }
