#include "reports/PersonPickerDlg.h"

#include "data/DbDoc.h"
#include "platform/core/Prompt.h"
#include "platform/qt/ContextHelp.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Help.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The offered persons as the picker lists them, sorted by their texts as a sorted list box sorts
// them (persons of one text in the order offered). The view asks for the rows it shows only, so a
// list of a hundred thousand persons costs their texts, not a list item each.
class CPersonPickerRows : public QAbstractListModel {
public:
    CPersonPickerRows(const std::vector<CPersonListEntry>& offered, QObject* parent)
        : QAbstractListModel(parent) {
        m_rows.reserve(offered.size());
        for (const CPersonListEntry& person : offered)
            m_rows.push_back({CPersonPickerDlg::EntryText(person), person.id});
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const Row& a, const Row& b) { return a.text < b.text; });
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    // The text shown, and under Qt::UserRole the person's ID.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.row() < 0 || index.row() >= rowCount())
            return {};
        const Row& row = m_rows[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return row.text;
        if (role == Qt::UserRole)
            return QString::fromUtf8(row.id.c_str());
        return {};
    }

    const CString& IdAt(int row) const { return m_rows[static_cast<size_t>(row)].id; }

private:
    struct Row {
        QString text;
        CString id;
    };
    std::vector<Row> m_rows;
};

namespace {

const std::vector<std::pair<int, int>>& PickerHelpTable() {
    static const std::vector<std::pair<int, int>> table = {
        {CPersonPickerDlg::kIdList, 1600},
        {CPersonPickerDlg::kIdSelectAll, 1005},
        {IDOK, 1000},
        {IDCANCEL, 1001},
        {CPersonPickerDlg::kIdHelp, 1002},
    };
    return table;
}

QPushButton* Button(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    return button;
}

QCheckBox* CheckBox(QWidget* parent, int id, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    SetControlId(box, id);
    return box;
}
} // namespace

CPersonPickerDlg::CPersonPickerDlg(CDbDoc& doc, const std::vector<CPersonListEntry>& offered,
                                   const CString& caption, bool envelopes, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_envelopes(envelopes) {
    setObjectName(QStringLiteral("dlg205"));
    auto* group = new QGroupBox(QStringLiteral("Persons To Include"), this);
    m_rows = new CPersonPickerRows(offered, this);
    m_list = new QListView(group);
    SetControlId(m_list, kIdList);
    // Rows of one height: the view lays out the rows it shows without measuring every text.
    m_list->setUniformItemSizes(true);
    m_list->setModel(m_rows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_selectAll = CheckBox(group, kIdSelectAll, QStringLiteral("Select All"));
    m_inAddress = CheckBox(this, kIdBusinessInAddress, QStringLiteral("Use business name in address"));
    m_inReturn = CheckBox(this, kIdBusinessInReturn, QStringLiteral("Use business name in return address"));
    m_ok = Button(this, IDOK, QStringLiteral("OK"));
    m_ok->setDefault(true);
    QPushButton* cancel = Button(this, IDCANCEL, QStringLiteral("Cancel"));
    QPushButton* help = Button(this, kIdHelp, QStringLiteral("&Help..."));

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);
    groupLayout->addWidget(m_selectAll);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_inAddress);
    layout->addWidget(m_inReturn);

    // Initialisation: the return-address box only for envelopes.
    m_inReturn->setVisible(m_envelopes);
    m_ok->setEnabled(false);
    setWindowTitle(QString::fromUtf8(caption.c_str()));

    connect(m_selectAll, &QCheckBox::clicked, this, &CPersonPickerDlg::OnSelectAll);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CPersonPickerDlg::OnListChanged);
    connect(m_list, &QListView::clicked, this, &CPersonPickerDlg::OnListChanged);
    connect(m_ok, &QPushButton::clicked, this, &CPersonPickerDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPersonPickerDlg::reject);
    connect(help, &QPushButton::clicked, this, &CPersonPickerDlg::OnHelp);
    new ContextHelpFilter(this, [this](QWidget* control) { return OnContextHelp(control); });
}

QString CPersonPickerDlg::EntryText(const CPersonListEntry& person) {
    const QString name = QString::fromUtf8(person.displayName.c_str());
    if (person.company.IsEmpty())
        return name;
    return QStringLiteral("%1 (%2)").arg(name, QString::fromUtf8(person.company.c_str()));
}

void CPersonPickerDlg::OnSelectAll(bool checked) {
    if (checked)
        m_list->selectAll();
    else
        m_list->clearSelection();
    m_ok->setEnabled(checked || m_list->selectionModel()->hasSelection());
}

void CPersonPickerDlg::OnListChanged() {
    m_ok->setEnabled(m_list->selectionModel()->hasSelection());
}

void CPersonPickerDlg::accept() {
    m_chosen.clear();
    try {
        // The selection is held as ranges of rows, which Select All makes one of.
        std::vector<int> rows;
        for (const QItemSelectionRange& range : m_list->selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.push_back(row);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        std::vector<CString> ids;
        ids.reserve(rows.size());
        for (const int row : rows)
            ids.push_back(m_rows->IdAt(row));
        // A person that cannot be read (deleted meanwhile) is left out rather than printed empty; a
        // read error leaves none chosen.
        m_doc.GetPersons(ids, m_chosen);
    } catch (...) {
        // Out of memory for the persons: none chosen, and the click's handler returns normally.
        m_chosen.clear();
    }
    m_businessInAddress = m_inAddress->isChecked();
    m_businessInReturn = m_inReturn->isChecked();
    QDialog::accept();
}

void CPersonPickerDlg::OnHelp() {
    HtmlHelpTopic(this, HelpPageAddress("%s\\%s::/html/dlgpraddr.htm>topic"));
}

bool CPersonPickerDlg::OnContextHelp(QWidget* control) {
    switch (ControlIdOf(control)) {
    case kIdList:
    case kIdSelectAll:
    case IDOK:
    case IDCANCEL:
    case kIdHelp:
        return HtmlHelpPopup(control, HelpFilePath(), PickerHelpTable());
    default:
        return false;
    }
}
