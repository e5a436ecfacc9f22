// TFPageSetup: "Ustawienia strony", the page settings of the active sheet: orientation,
// scaling, margins in centimetres (the grid keeps inches), centring, header and footer, what
// prints beside the cells and the page order.
#pragma once

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ov::grid {
class TGridBook;
}

namespace ov::rubrikant {

// The margins BMarginsDef sets, in centimetres.
inline constexpr double kDefaultMarginLeft = 2.5, kDefaultMarginTop = 2.0, kDefaultMarginRight = 2.5,
                        kDefaultMarginBottom = 2.0;

class TFPageSetup : public QDialog {
public:
    explicit TFPageSetup(QWidget* parent = nullptr);

    // The grid's settings into the controls.
    void Load(const grid::TGridBook& book);
    // The controls into the grid. A margin left as it was shown keeps the grid's own value,
    // so that the round trip through centimetres loses nothing.
    void Store(grid::TGridBook& book) const;
    // What the grid would refuse of the controls, naming the box and its limit ("" when
    // nothing): OK tells it and the dialog stays open with everything typed.
    std::string Refusal() const;
    void accept() override;

    // The page the margins are limited by, in centimetres, in the chosen orientation.
    double PageWidthCm() const;
    double PageHeightCm() const;

private:
    enum { Left, Top, Right, Bottom };
    // The margin of box i in inches, as Store writes it.
    double MarginInches(size_t i) const;
    // Keeps the margins inside the page, then redraws the sketch.
    void MarginsChanged();
    void DrawSketch();

    QTabWidget* tabs_ = nullptr;
    QRadioButton *portrait_ = nullptr, *landscape_ = nullptr;
    QRadioButton *fitScale_ = nullptr, *fitToPage_ = nullptr;
    QSpinBox *scale_ = nullptr, *pagesWide_ = nullptr, *pagesTall_ = nullptr;
    std::array<QDoubleSpinBox*, 4> margins_ {};
    QLabel* sketch_ = nullptr;
    QPushButton* defaults_ = nullptr;
    QCheckBox *centerH_ = nullptr, *centerV_ = nullptr;
    QPlainTextEdit *header_ = nullptr, *footer_ = nullptr;
    QCheckBox *gridLines_ = nullptr, *noColor_ = nullptr, *colHeading_ = nullptr, *rowHeading_ = nullptr;
    QRadioButton *topToBottom_ = nullptr, *leftToRight_ = nullptr;
    // The margins as the grid gave them (inches) and as they were first shown.
    std::array<double, 4> loadedInches_ {};
    std::array<double, 4> loadedCm_ {};
    bool adjusting_ = false;
};

// The page-setup command: the dialog on the grid's settings, written back on OK.
void RunPageSetup(grid::TGridBook& book, QWidget* parent);

}  // namespace ov::rubrikant
