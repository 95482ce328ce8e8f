#pragma once
#include <QListWidget>

// LogList: the navigation list at the window's left edge, "Connect" and "Settings" and then
// the download files. A file's entry shows its name for people and keeps the name the
// system has (FileName). Sizes are twips.
class NavigationPanel : public QListWidget {
    Q_OBJECT
public:
    NavigationPanel(double twipsPerPixel, QWidget* parent = nullptr);

    // The name of the entry at index; empty when there is none.
    QString entry(int index) const;
    void addEntry(const QString& name);
    // Without telling it as chosen: what is selected next is the remover's choice.
    void removeEntry(int index);
    // Selects an entry and tells it as chosen, whether or not it was selected before.
    void choose(int index);

    double widthTwips() const;
    void setWidthTwips(double width);
    void setHeightTwips(double height);

signals:
    // The user chose an entry (or choose() did).
    void chosen();

private:
    int px(double twips) const;

    double tpp;
};
