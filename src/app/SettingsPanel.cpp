#include "SettingsPanel.h"

#include "FitFont.h"
#include "FontSizedIndicators.h"

#include "Prompts.h"
#include "common/SettingsSchema.h"
#include "common/SettingsStore.h"
#include "common/Tariff.h"
#include "views/TariffRows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

SettingsPanel::SettingsPanel(SettingsStore& store, Prompts& prompts, double twipsPerPixel, QWidget* parent)
    : QWidget(parent), store(store), prompts(prompts), twipsPerPixel(twipsPerPixel > 0 ? twipsPerPixel : 15)
{
    setObjectName(QStringLiteral("SettingsPic"));
    setAutoFillBackground(true);
    // A child, so that it outlives none of the controls that use it.
    indicators = new FontSizedIndicators;
    indicators->setParent(this);

    labels[0] = label(QStringLiteral("File location:"), 240, 120, 1575, 255);
    FileBox = new QLineEdit(this);
    FileBox->setObjectName(QStringLiteral("FileBox"));
    place(FileBox, 2040, 120, 4335, 405);
    // Only the user's typing is stored: textEdited fires for the user's own changes.
    connect(FileBox, &QLineEdit::textEdited, this,
            [this](const QString& text) { this->store.write(Setting::FileLocation, text); });

    labels[1] = label(QStringLiteral("Display Units"), 240, 840, 1575, 375);
    const char* units[4] = {"Current (Amp)", "Apparent Power (VA)", "Power (kW)", "Currency"};
    auto* group = new QButtonGroup(this);
    for (int k = 0; k < int(UnitOption.size()); ++k) {
        UnitOption[k] = new QRadioButton(QString::fromLatin1(units[k]), this);
        UnitOption[k]->setObjectName(QStringLiteral("UnitOption%1").arg(k));
        UnitOption[k]->setStyle(indicators);
        place(UnitOption[k], 2040, 840 + 480 * k, 2775, 405);
        group->addButton(UnitOption[k], k);
        if (k == 0)
            UnitOption[k]->setChecked(true); // the design's selection, not a user's choice
        connect(UnitOption[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                this->store.write(Setting::Units, displayUnitText(DisplayUnit(k)));
        });
    }

    labels[2] = label(QStringLiteral("Default voltage:"), 240, 2760, 1815, 375);
    VoltDefault = textBox(Setting::VoltDefault, SettingsSchema::defaultText(Setting::VoltDefault), 2040, 2760, 1215, 405);
    labels[3] = label(QStringLiteral("Power factor:"), 240, 3240, 1815, 375);
    PFDefault = textBox(Setting::PFDefault, SettingsSchema::defaultText(Setting::PFDefault), 2040, 3240, 1215, 405);
    labels[4] = label(QStringLiteral("Cost per kWh:"), 240, 3720, 1815, 375);
    CurrLabel = label(QStringLiteral("#"), 2040, 3720, 375, 375);
    CurrLabel->setObjectName(QStringLiteral("CurrLabel"));
    // The design's text; start-up replaces it with the stored cost, empty when none is.
    CurrDefault = textBox(Setting::CurrDefault, QStringLiteral("1.0"), 2400, 3720, 615, 405);

    labels[5] = label(QStringLiteral("Font:"), 240, 4320, 1575, 375);
    FontBut = new QPushButton(cdFontName, this);
    FontBut->setObjectName(QStringLiteral("FontBut"));
    place(FontBut, 2040, 4200, 2655, 495);
    connect(FontBut, &QPushButton::clicked, this, &SettingsPanel::fontClicked);

    ChkUSB = checkBox(Setting::ScanUSB, QStringLiteral("Enable USB"), 240, 4800, 2055, 375);
    chkRS232 = checkBox(Setting::ScanRS232, QStringLiteral("Enable RS-232"), 240, 5280, 2055, 375);
    ChkHistory = checkBox(Setting::KeepHistory, QStringLiteral("Keep a history of downloads"), 240, 5760, 3855, 375);
    buildTariffTable();
}

namespace {
const int kTariffColumns = 5;
}

void SettingsPanel::buildTariffTable()
{
    // Right of the cost box and the font button: the places below them are the panel's own.
    labels[6] = label(QStringLiteral("Tariff:"), 3240, 3720, 855, 375);
    labels[7] = label(QStringLiteral("Currency:"), 4920, 3720, 1215, 375);
    TariffCurrency = new QLineEdit(this);
    TariffCurrency->setObjectName(QStringLiteral("TariffCurrency"));
    place(TariffCurrency, 6240, 3720, 615, 405);
    connect(TariffCurrency, &QLineEdit::textEdited, this, &SettingsPanel::tariffEdited);

    TariffTable = new QTableWidget(0, kTariffColumns, this);
    TariffTable->setObjectName(QStringLiteral("TariffTable"));
    TariffTable->setHorizontalHeaderLabels({QStringLiteral("First day"), QStringLiteral("Standing/day"),
                                            QStringLiteral("Days"), QStringLiteral("Hours"), QStringLiteral("Price")});
    // Each column as wide as its texts; the prices take the rest.
    TariffTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TariffTable->horizontalHeader()->setStretchLastSection(true);
    TariffTable->horizontalHeaderItem(1)->setToolTip(QStringLiteral("Standing charge per day"));
    TariffTable->verticalHeader()->hide();
    place(TariffTable, 4920, 4200, 6300, 1935);
    connect(TariffTable, &QTableWidget::itemChanged, this, &SettingsPanel::tariffEdited);

    TariffAdd = new QPushButton(QStringLiteral("Add row"), this);
    TariffAdd->setObjectName(QStringLiteral("TariffAdd"));
    place(TariffAdd, 4920, 6240, 1455, 405);
    connect(TariffAdd, &QPushButton::clicked, this, &SettingsPanel::addTariffRow);
    TariffRemove = new QPushButton(QStringLiteral("Remove row"), this);
    TariffRemove->setObjectName(QStringLiteral("TariffRemove"));
    place(TariffRemove, 6480, 6240, 1455, 405);
    connect(TariffRemove, &QPushButton::clicked, this, &SettingsPanel::removeTariffRow);

    TariffReason = new QLabel(this);
    TariffReason->setObjectName(QStringLiteral("TariffReason"));
    TariffReason->setWordWrap(true);
    TariffReason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(TariffReason, 8040, 6240, 3180, 1095);
}

void SettingsPanel::addTariffRow()
{
    const int row = TariffTable->rowCount();
    // A new band of the period above, for every day and hour until typed otherwise.
    const QString from = row > 0 && TariffTable->item(row - 1, 0) ? TariffTable->item(row - 1, 0)->text() : QString();
    const QString texts[kTariffColumns] = {from, QString(), QStringLiteral("Mon-Sun"), QStringLiteral("00-24"), QString()};
    {
        const QSignalBlocker quiet(TariffTable);
        TariffTable->insertRow(row);
        for (int c = 0; c < kTariffColumns; ++c)
            TariffTable->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
    // Typing goes into the new row at once: its first day, or the price of a further band.
    TariffTable->setCurrentCell(row, from.isEmpty() ? 0 : kTariffColumns - 1);
    TariffTable->setFocus();
    TariffTable->editItem(TariffTable->currentItem());
    tariffEdited();
}

void SettingsPanel::removeTariffRow()
{
    const int rows = TariffTable->rowCount();
    if (rows == 0)
        return;
    const int current = TariffTable->currentRow();
    TariffTable->removeRow(current >= 0 && current < rows ? current : rows - 1);
    tariffEdited();
}

void SettingsPanel::tariffEdited()
{
    std::vector<TariffRows::Row> rows;
    for (int r = 0; r < TariffTable->rowCount(); ++r) {
        const auto cell = [&](int c) { return TariffTable->item(r, c) ? TariffTable->item(r, c)->text() : QString(); };
        rows.push_back({cell(0), cell(1), cell(2), cell(3), cell(4)});
    }
    QByteArray json;
    // No rows: no tariff, and the cost box prices every hour.
    if (!rows.empty()) {
        QString why;
        json = TariffRows::toJson(rows, TariffCurrency->text(), &why);
        const std::optional<Tariff> tariff = json.isEmpty() ? std::nullopt : Tariff::fromJson(json, &why);
        if (!tariff) {
            TariffReason->setText(why);
            return;
        }
        json = tariff->toJson();
    }
    TariffReason->clear();
    acceptedTariff = QString::fromUtf8(json);
    store.write(Setting::Tariff, acceptedTariff);
}

void SettingsPanel::showTariff(const QByteArray& json)
{
    QString currency;
    // A stored text that is no tariff (one edited by hand) shows as none, as it is used.
    const bool valid = !json.isEmpty() && Tariff::fromJson(json, nullptr);
    const std::vector<TariffRows::Row> rows = valid ? TariffRows::fromJson(json, &currency) : std::vector<TariffRows::Row>{};
    const QSignalBlocker quiet(TariffTable);
    TariffTable->setRowCount(0);
    for (const TariffRows::Row& row : rows) {
        const int r = TariffTable->rowCount();
        TariffTable->insertRow(r);
        const QString texts[kTariffColumns] = {row.from, row.standingPerDay, row.days, row.hours, row.price};
        for (int c = 0; c < kTariffColumns; ++c)
            TariffTable->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    TariffCurrency->setText(currency);
    TariffReason->clear();
    acceptedTariff = rows.empty() ? QString() : QString::fromUtf8(json);
}

void SettingsPanel::place(QWidget* control, int left, int top, int width, int height)
{
    designs.push_back({control, QRect(left, top, width, height)});
    placeAt(designs.back());
}

void SettingsPanel::placeAt(const Design& d)
{
    auto px = [this](double twips) { return int(std::lround(twips * scale / twipsPerPixel)); };
    const QRect& r = d.twips;
    d.control->setGeometry(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
}

QLabel* SettingsPanel::label(const QString& text, int left, int top, int width, int height)
{
    auto* l = new QLabel(text, this);
    place(l, left, top, width, height);
    return l;
}

QLineEdit* SettingsPanel::textBox(Setting key, const QString& text, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(text, this);
    box->setObjectName(SettingsSchema::name(key));
    place(box, left, top, width, height);
    // Every change is stored as it stands, unchecked.
    connect(box, &QLineEdit::textChanged, this, [this, key](const QString& t) { store.write(key, t); });
    return box;
}

QCheckBox* SettingsPanel::checkBox(Setting key, const QString& caption, int left, int top, int width,
                                   int height)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(key == Setting::ScanUSB     ? QStringLiteral("ChkUSB")
                       : key == Setting::ScanRS232 ? QStringLiteral("chkRS232")
                                                   : QStringLiteral("ChkHistory"));
    // The caption stands left of the box.
    box->setLayoutDirection(Qt::RightToLeft);
    box->setStyle(indicators);
    place(box, left, top, width, height);
    connect(box, &QCheckBox::toggled, this,
            [this, key](bool on) { store.write(key, on ? QStringLiteral("1") : QStringLiteral("0")); });
    return box;
}

DisplayUnit SettingsPanel::unit() const
{
    for (size_t k = 0; k < UnitOption.size(); ++k)
        if (UnitOption[k]->isChecked())
            return DisplayUnit(k);
    return DisplayUnit::Current;
}

ViewSettings SettingsPanel::viewSettings() const
{
    ViewSettings s;
    s.unit = unit();
    s.currencySymbol = CurrLabel->text();
    s.voltDefault = VoltDefault->text();
    s.pfDefault = PFDefault->text();
    s.costText = CurrDefault->text();
    s.fontName = cdFontName;
    s.fontSize = cdFontSize;
    s.fileLocation = FileBox->text();
    s.usbEnabled = ChkUSB->isChecked();
    s.rs232Enabled = chkRS232->isChecked();
    s.keepHistory = ChkHistory->isChecked();
    s.tariffText = acceptedTariff;
    return s;
}

void SettingsPanel::setCdFont(const QString& name, double size)
{
    cdFontName = name;
    cdFontSize = size;
}

QFont SettingsPanel::cdFont() const
{
    QFont font(cdFontName);
    font.setPointSizeF(cdFontSize > 0 ? cdFontSize : 12);
    return font;
}

void SettingsPanel::fontClicked()
{
    QString name = cdFontName;
    double size = cdFontSize;
    // Only a font the store will give back at the next start: the dialog offers sizes up
    // to 72 points and takes any typed in; a size in pixels (none in points) keeps the old one.
    const bool chosen = prompts.chooseFont(name, size);
    if (chosen)
        setCdFont(SettingsSchema::usableFontName(name) ? name : cdFontName,
                  size > 0 ? std::clamp(size, SettingsSchema::kSmallestFontSize, SettingsSchema::kLargestFontSize)
                           : cdFontSize);
    // A cancelled dialog stores the unchanged font again.
    store.write(Setting::FontName, cdFontName);
    store.write(Setting::FontSize, QString::number(float(cdFontSize)));
    if (!chosen)
        return;
    // The panel shows the font at once; the window's other controls at the render asked for.
    applyFont(cdFont());
    emit fontChosen();
}

double SettingsPanel::scaleFor(const QFont& font) const
{
    // The design's places hold the first start's font; a larger font gets places as much
    // larger, as far as the panel has room for them.
    QFont designed(SettingsSchema::defaultText(Setting::FontName));
    designed.setPointSizeF(SettingsSchema::defaultText(Setting::FontSize).toDouble());
    const double byFont = QFontMetricsF(font, this).height() / QFontMetricsF(designed, this).height();
    QRect extent;
    for (const Design& d : designs)
        extent |= d.twips;
    // The design's margins: its left one on the right too, its top one below.
    const double roomX = width() * twipsPerPixel / (extent.left() + extent.width() + extent.left());
    const double roomY = height() * twipsPerPixel / (extent.top() + extent.height() + extent.top());
    return std::max(1.0, std::min({byFont, roomX, roomY}));
}

void SettingsPanel::layOut()
{
    // Until a font is applied the controls keep the design's places and their own fonts.
    if (!fontShown)
        return;
    const double wanted = scaleFor(shownFont);
    if (wanted == scale && laidOutFont == shownFont)
        return;
    scale = wanted;
    laidOutFont = shownFont;
    for (const Design& d : designs)
        placeAt(d);
    // One size for every caption: the largest at which all of them fit. The boxes' values
    // each take the size that fits their box.
    std::vector<QWidget*> captions(labels.begin(), labels.end());
    captions.insert(captions.end(), {CurrLabel, FontBut, ChkUSB, chkRS232, ChkHistory, TariffAdd, TariffRemove});
    captions.insert(captions.end(), UnitOption.begin(), UnitOption.end());
    FitFont::together(captions, shownFont);
    FitFont::lineHeight(FileBox, shownFont);
    FitFont::lineEdit(VoltDefault, shownFont, QStringLiteral("000"));
    FitFont::lineEdit(PFDefault, shownFont, QStringLiteral("0.00"));
    FitFont::lineEdit(CurrDefault, shownFont, QStringLiteral("0.00"));
    FitFont::lineEdit(TariffCurrency, shownFont, QStringLiteral("EUR"));
    // The table and the reason read in the captions' size; a long reason wraps in its place.
    TariffTable->setFont(labels[0]->font());
    TariffReason->setFont(labels[0]->font());
}

void SettingsPanel::applyFont(const QFont& font)
{
    FontBut->setText(cdFontName + QStringLiteral(" ") + QString::number(float(cdFontSize)) + QStringLiteral("pt"));
    shownFont = font;
    fontShown = true;
    laidOutFont = QFont(); // the caption changed: fit again
    layOut();
}

void SettingsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}
