/*
 * A Page Setup dialog: a paper combo, portrait and landscape buttons, and four margin spin boxes
 * in inches, all filled from the values passed in. accept reads the controls and converts the
 * margins back to thousandths of an inch. It checks that the margins leave at least the least
 * print area on the paper as turned. Only when they do does it store paper, orientation and
 * margins and close. Otherwise it shows a message and stays open.
 */
#include "reports/PageSetupDlg.h"

#include "platform/core/Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Shows thousandths of an inch as inches with two decimals, from 0 to 5 in, in steps of 0.05; 750
// shows as 0.75 in.
QDoubleSpinBox* MarginBox(QWidget* parent, const char* name, int thousandths) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(2);
    box->setRange(0.0, 5.0);
    box->setSingleStep(0.05);
    box->setSuffix(QStringLiteral(" in"));
    box->setValue(thousandths / 1000.0);
    return box;
}

int Thousandths(const QDoubleSpinBox* box) {
    // Rounds to the nearest thousandth, so a value stored just below 0.75 still gives 750 and not
    // 749.
    return static_cast<int>(box->value() * 1000.0 + 0.5);
}
} // namespace

CPageSetupDlg::CPageSetupDlg(std::vector<QPageSize> papers, const QPageSize& paper,
                             QPageLayout::Orientation orientation, const Margins& margins, QWidget* parent)
    : QDialog(parent), m_papers(std::move(papers)), m_paper(paper), m_orientation(orientation),
      m_margins(margins) {
    setObjectName(QStringLiteral("PageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));
    // When no offered paper is equivalent to the current one, a valid current paper is appended so
    // the combo can show it.
    bool listed = false;
    for (const QPageSize& offered : m_papers)
        listed = listed || offered.isEquivalentTo(m_paper);
    if (!listed && m_paper.isValid())
        m_papers.push_back(m_paper);

    auto* paperGroup = new QGroupBox(QStringLiteral("Paper"), this);
    m_paperCombo = new QComboBox(paperGroup);
    m_paperCombo->setObjectName(QStringLiteral("paper"));
    // Items are added in the order of m_papers, so a combo index is also an index into m_papers,
    // which accept relies on.
    for (const QPageSize& offered : m_papers) {
        m_paperCombo->addItem(offered.name(), static_cast<int>(offered.id()));
        if (offered.isEquivalentTo(m_paper))
            m_paperCombo->setCurrentIndex(m_paperCombo->count() - 1);
    }
    auto* paperLayout = new QFormLayout(paperGroup);
    paperLayout->addRow(QStringLiteral("Si&ze:"), m_paperCombo);

    auto* orientationGroup = new QGroupBox(QStringLiteral("Orientation"), this);
    m_portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientationGroup);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(QStringLiteral("L&andscape"), orientationGroup);
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (orientation == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto* orientationLayout = new QVBoxLayout(orientationGroup);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);

    auto* marginGroup = new QGroupBox(QStringLiteral("Margins (inches)"), this);
    m_left = MarginBox(marginGroup, "leftMargin", margins.left);
    m_right = MarginBox(marginGroup, "rightMargin", margins.right);
    m_top = MarginBox(marginGroup, "topMargin", margins.top);
    m_bottom = MarginBox(marginGroup, "bottomMargin", margins.bottom);
    auto* marginLayout = new QGridLayout(marginGroup);
    // Each label is buddied to its box, so the label's mnemonic moves focus to the box.
    const auto addMargin = [marginLayout](int row, int column, const QString& text, QDoubleSpinBox* box) {
        auto* label = new QLabel(text, box->parentWidget());
        label->setBuddy(box);
        marginLayout->addWidget(label, row, column);
        marginLayout->addWidget(box, row, column + 1);
    };
    addMargin(0, 0, QStringLiteral("&Left:"), m_left);
    addMargin(0, 2, QStringLiteral("&Right:"), m_right);
    addMargin(1, 0, QStringLiteral("&Top:"), m_top);
    addMargin(1, 2, QStringLiteral("&Bottom:"), m_bottom);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(paperGroup, 1);
    pageRow->addWidget(orientationGroup);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pageRow);
    layout->addWidget(marginGroup);
    layout->addWidget(buttons);
}

void CPageSetupDlg::accept() {
    const int index = m_paperCombo->currentIndex();
    // An index outside m_papers, such as -1 for an empty combo, keeps the current paper.
    const QPageSize paper =
        index >= 0 && index < static_cast<int>(m_papers.size()) ? m_papers[index] : m_paper;
    const QPageLayout::Orientation orientation =
        m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    const Margins margins{Thousandths(m_left), Thousandths(m_top), Thousandths(m_right),
                          Thousandths(m_bottom)};
    // The paper in thousandths of an inch, turned for landscape; Letter is 8500 by 11000 upright
    // and 11000 by 8500 when turned.
    QSizeF size = paper.size(QPageSize::Inch) * 1000.0;
    if (orientation == QPageLayout::Landscape)
        size.transpose();
    // The margins fail when left plus right leaves less than the least width, or top plus bottom
    // less than the least height.
    if (margins.left + margins.right > size.width() - kLeastPrintWidth ||
        margins.top + margins.bottom > size.height() - kLeastPrintHeight) {
        const QString message = QStringLiteral("The margins leave too little of the paper to print on. The "
                                               "reports need at least %1 in across and %2 in down.")
                                    .arg(kLeastPrintWidth / 1000.0, 0, 'f', 2)
                                    .arg(kLeastPrintHeight / 1000.0, 0, 'f', 2);
        MessageBoxA(this, message.toUtf8().constData(), "Page Setup", MB_OK | MB_ICONEXCLAMATION);
        // Returning without QDialog::accept keeps the dialog open with the stored values
        // unchanged.
        return;
    }
    // The choice is stored only after the check, so a refused or cancelled dialog leaves the
    // values it opened with.
    m_paper = paper;
    m_orientation = orientation;
    m_margins = margins;
    QDialog::accept();
}
