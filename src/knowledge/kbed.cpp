/*
 * Builds a knowledge base editor window on each Open and wires its buttons and entry line to
 * handlers that edit one text area. Every handler first checks m_window, which a QPointer sets to
 * null once the window is destroyed, so calls made before Open or after the window goes away do
 * nothing. Enter in the entry line appends one fact paragraph; New clears the text area; Load
 * replaces its text with a file's; Save writes it under the program folder; Read From Text File
 * keeps the file's text in TextFileData and appends the facts found in it.
 */
#include "knowledge/kbed.h"

#include <QPushButton>

#include "knowledge/kbase.h"
#include "services/busy_cursor.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "services/look.h"
#include "services/message.h"
#include "services/text_area.h"

namespace qv {

namespace {

// The filters of the window's file dialog.
constexpr std::string_view kKBaseFilter = "KBA Files (*.kba)|*.kba";
constexpr std::string_view kTextFileFilter = "Text Files (*.txt)|*.txt";

}  // namespace

KBEd::KBEd() = default;

// QPointer::data() is null once the window has been destroyed elsewhere, and deleting null does
// nothing, so this never deletes a window twice.
KBEd::~KBEd() { delete m_window.data(); }

void KBEd::Open()
{
    m_window = new EditorWindow(QStringLiteral("KBEd"), QStringLiteral("Knowledge Base Editor"),
                                {531, 418}, QStringLiteral(":/kbed.bmp"), OnClose::Discard);
    EditorWindow *window = m_window;
    constexpr auto kGraphical = ButtonStyle::Graphical;

    RichTextBox1 = new TextArea(window, QStringLiteral("RichTextBox1"));
    RichTextBox1->setGeometry(Twips(180, 225, 5940, 5340));
    Text2 = new EntryLine(window, QStringLiteral("Text2"));
    Text2->setGeometry(Twips(165, 5685, 5955, 330));
    Command4 = MakeButton(window, QStringLiteral("Command4"), QStringLiteral("New KBase..."),
                          Twips(6480, 360, 1215, 270), kGraphical);
    Command1 = MakeButton(window, QStringLiteral("Command1"), QStringLiteral("Load KBase..."),
                          Twips(6480, 630, 1215, 270), kGraphical);
    Command2 = MakeButton(window, QStringLiteral("Command2"), QStringLiteral("Save KBase..."),
                          Twips(6480, 900, 1215, 285), kGraphical);
    Command3 =
        MakeButton(window, QStringLiteral("Command3"), QStringLiteral("Read From Text File"),
                   Twips(6480, 1185, 1215, 435), kGraphical);
    cdl = new FileDialog(window);

    // The tab order runs entry line, Load, Save, Read From Text File, text area, and ends on New.
    window->setTabOrder(Text2, Command1);
    window->setTabOrder(Command1, Command2);
    window->setTabOrder(Command2, Command3);
    window->setTabOrder(Command3, RichTextBox1);
    window->setTabOrder(RichTextBox1, Command4);
    // The entry line takes focus first, so a fact can be typed as soon as the window shows.
    Text2->setFocus();

    connect(Command1, &QPushButton::clicked, this, &KBEd::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &KBEd::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &KBEd::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &KBEd::Command4_Click);
    connect(Text2, &EntryLine::KeyReleased, this, &KBEd::Text2_KeyUp);

    // The knowledge base editor has no load step: it opens empty.
    window->show();
}

// Only the text area is cleared; TextFileData keeps the last imported text.
void KBEd::Command4_Click()
{
    if (!m_window) return;
    RichTextBox1->SetText({});
}

void KBEd::Text2_KeyUp(int keyCode)
{
    // Any other key is ignored, so the entry line only adds a fact on Enter.
    if (!m_window || keyCode != kEnterKeyCode) return;
    // The entry line's text is read here before it is cleared below; an empty line still appends
    // CR LF CR LF.
    AppendToTextArea(*RichTextBox1, FactParagraph(Text2->Text()));
    MoveCaretToEnd(*RichTextBox1);
    Text2->SetText({});
}

void KBEd::Command1_Click()
{
    if (!m_window) return;
    cdl->Show(DialogForm::Open, kKBaseFilter);
    const std::string fileName = cdl->FileName();
    // An empty name from the dialog leaves the text area as it is.
    if (fileName.empty()) return;
    // The text area is replaced only after the whole file has been read and checked, so a failed
    // load keeps the current knowledge base and reports the file name and reason.
    RunLoad(m_window, fileName, [&]() -> std::optional<ReadFailure> {
        std::string text;
        if (const FileStatus read = ReadKnowledgeBase(fileName, text); !read)
            return ReadFailure{fileName, read.reason};
        RichTextBox1->SetText(text);
        return std::nullopt;
    });
}

void KBEd::Command2_Click()
{
    if (!m_window) return;
    cdl->Show(DialogForm::Save, kKBaseFilter);
    // The full name only serves to detect an empty choice; the folder picked in the dialog is not
    // used.
    if (cdl->FileName().empty()) return;
    // The target is the program folder and the chosen title joined as they stand, with no
    // separator or extension added.
    const std::string target = KBaseSaveName(GetProgramFolder(), cdl->FileTitle());
    BusyCursor busy;
    if (const FileStatus status = WriteWholeFile(target, RichTextBox1->Text()); !status) {
        // The busy state is ended before the failure message is shown.
        busy.Done();
        ShowWriteFailure(m_window, target, status.reason);
    }
}

void KBEd::Command3_Click()
{
    if (!m_window) return;
    cdl->Show(DialogForm::Open, kTextFileFilter);
    const std::string fileName = cdl->FileName();
    // An empty name is handed on too: the lambda then clears the text area and appends the facts
    // of the text imported earlier.
    RunLoad(m_window, fileName, [&]() -> std::optional<ReadFailure> {
        if (fileName.empty()) {
            RichTextBox1->SetText({});
            GetFacts();
            return std::nullopt;
        }
        // A file that cannot be read, or whose facts the machine cannot
        // show, changes nothing: the text area keeps its text and the last
        // imported text stays.
        FactsImport import = ImportFacts(fileName);
        if (!import.status) return ReadFailure{fileName, import.status.reason};
        // The stored text and the text area change only after the file has been read and its facts
        // checked; the text area is then emptied so that it holds only the new facts.
        TextFileData = std::move(import.text);
        RichTextBox1->SetText({});
        ShowFacts(import.facts);
        return std::nullopt;
    });
}

void KBEd::GetFacts()
{
    if (!m_window) return;
    // The facts are worked out again from TextFileData on every call.
    ShowFacts(GetFactsText(TextFileData));
}

void KBEd::ShowFacts(std::string_view facts)
{
    // All facts are gathered first and put in at once.
    AppendToTextArea(*RichTextBox1, facts);
}

}  // namespace qv
