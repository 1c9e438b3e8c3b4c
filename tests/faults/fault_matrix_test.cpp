// Every load and save of the three editors, each against every fault of the
// file system that applies to it, driven through the real windows: opened
// from the main window, list entries and buttons clicked, file names given to
// the file dialog.
//
// For each pair: the user is told, in one message that names the file; no
// byte of any file changes and nothing is added (no temporary file left); the
// window keeps what it showed.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "knowledge/kbed.h"
#include "locations/locs.h"
#include "personality/memoryed.h"
#include "personality/personality_files.h"
#include "personality/substitution.h"
#include "services/bytes.h"
#include "services/descriptor.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "services/image_box.h"
#include "services/message.h"
#include "services/text_area.h"
#include "shell/qvmain.h"
#include "test_support.h"
#include "window_test.h"

namespace qv {
namespace {

enum class Fault {
    FolderInPlace,     // a folder stands where the file should be
    UnderRegularFile,  // the file's folder is a regular file
    NameRefused,       // a name of 300 characters, which the file system refuses
    SizeLimitMidway,   // the file-size limit is reached while the file is written
    Missing,           // the file to read is not there
    TooLarge,          // a file of 1 TB (sparse), more than the machine can hold
    CommitFails,       // the file is written but cannot take the old one's place
    KilledMidway,      // the program is killed while it writes the file
    // As an unprivileged user, in a folder of the user's own:
    ReadOnlyFile,    // the user's file, mode 0444
    OtherUsersFile,  // another user's file, mode 0644
    NoAccessFile,    // the user's file, mode 0000
    // Rows of their own (KilledSaves, CleanUp):
    KilledAfterChange,  // the program is killed right after the k-th change to file names
    ForeignFiles,       // the folder holds files named like a save's temporary files
};

enum class Operation {
    LoadKBase,         // "Load KBase...": any file the user names
    ReadFromTextFile,  // "Read From Text File": any file the user names
    SaveKBase,         // "Save KBase...": the program folder and the title the user gives
    LocationsLoad,     // "Options.Cfg" read as the Locations window opens
    SaveSettings,      // "Options.Cfg" written by "Save Settings"
    LoadPersonality,   // "<name>.mem" and "<name>.qas" read by "Load Personality"
    SavePersonality,   // both written by "Save Personality": neither replaced
                       // when one cannot be written
};

const char *FaultName(Fault fault)
{
    switch (fault) {
    case Fault::FolderInPlace:
        return "FolderInPlace";
    case Fault::UnderRegularFile:
        return "UnderRegularFile";
    case Fault::NameRefused:
        return "NameRefused";
    case Fault::SizeLimitMidway:
        return "SizeLimitMidway";
    case Fault::Missing:
        return "Missing";
    case Fault::TooLarge:
        return "TooLarge";
    case Fault::CommitFails:
        return "CommitFails";
    case Fault::KilledMidway:
        return "KilledMidway";
    case Fault::ReadOnlyFile:
        return "ReadOnlyFile";
    case Fault::OtherUsersFile:
        return "OtherUsersFile";
    case Fault::NoAccessFile:
        return "NoAccessFile";
    case Fault::KilledAfterChange:
        return "KilledAfterChange";
    case Fault::ForeignFiles:
        return "ForeignFiles";
    }
    return "?";
}

// Root meets no permission fault: these faults are acted on by an
// unprivileged user, in a child process.
bool ActsAsUnprivilegedUser(Fault fault)
{
    return fault == Fault::ReadOnlyFile || fault == Fault::OtherUsersFile ||
           fault == Fault::NoAccessFile;
}

// How the message tells the fault's reason, where the fault has a reason of
// its own: the start of it.
const char *ReasonGiven(Fault fault)
{
    if (fault == Fault::TooLarge) return "File too large (1,099,511,627,776 bytes)";
    if (fault == Fault::CommitFails) return "Device or resource busy";
    if (ActsAsUnprivilegedUser(fault)) return "Permission denied";
    return "";
}

constexpr Fault kReadFaults[] = {Fault::FolderInPlace, Fault::UnderRegularFile,
                                 Fault::NameRefused,   Fault::Missing,
                                 Fault::TooLarge,      Fault::NoAccessFile};
constexpr Fault kWriteFaults[] = {
    Fault::FolderInPlace, Fault::UnderRegularFile, Fault::NameRefused,    Fault::SizeLimitMidway,
    Fault::KilledMidway,  Fault::ReadOnlyFile,     Fault::OtherUsersFile, Fault::NoAccessFile};

// The files of a personality are named from an entry of the editor's list,
// which shows the ".mem" files the program folder held when the window
// opened: the folder is the program's own and the names are ones the file
// system took. What can go wrong is what happens to the files after the
// listing: a file taken away, a folder put in a file's place, the file-size
// limit reached while the pair is written (the small ".qas" is written whole
// first, then the ".mem" stops midway), a file grown too large or made
// read-only, a commit that fails (of the ".qas", the first, or of the ".mem",
// when the ".qas" already stands in its place), the program killed while the
// ".mem" is written. A missing ".qas" is no fault:
// it is a personality without questions yet, and loads.
constexpr Fault kMemoryLoadFaults[] = {Fault::FolderInPlace, Fault::Missing, Fault::TooLarge,
                                       Fault::NoAccessFile};
constexpr Fault kQuestionLoadFaults[] = {Fault::FolderInPlace, Fault::TooLarge,
                                         Fault::NoAccessFile};
constexpr Fault kMemorySaveFaults[] = {
    Fault::FolderInPlace, Fault::SizeLimitMidway, Fault::KilledMidway, Fault::CommitFails,
    Fault::ReadOnlyFile,  Fault::OtherUsersFile,  Fault::NoAccessFile};
constexpr Fault kQuestionSaveFaults[] = {Fault::FolderInPlace, Fault::CommitFails,
                                         Fault::ReadOnlyFile, Fault::OtherUsersFile,
                                         Fault::NoAccessFile};

struct OperationInfo {
    Operation operation;
    const char *name;
    bool writes;
    bool userNamesFile;    // the name comes from the file dialog
    bool inProgramFolder;  // the file lies in the program folder
    const char *fileName;  // the file the faults strike, when no fault changes its name
    std::span<const Fault> faults;
};

// The personality's two files, "Ann.mem" and "Ann.qas", each have their rows.
constexpr OperationInfo kOperations[] = {
    {Operation::LoadKBase, "LoadKBase", false, true, false, "facts.kba", kReadFaults},
    {Operation::ReadFromTextFile, "ReadFromTextFile", false, true, false, "story.txt",
     kReadFaults},
    {Operation::SaveKBase, "SaveKBase", true, true, true, "facts.kba", kWriteFaults},
    {Operation::LocationsLoad, "LocationsLoad", false, false, true, "Options.Cfg", kReadFaults},
    {Operation::SaveSettings, "SaveSettings", true, false, true, "Options.Cfg", kWriteFaults},
    {Operation::LoadPersonality, "LoadPersonalityMem", false, false, true, "Ann.mem",
     kMemoryLoadFaults},
    {Operation::LoadPersonality, "LoadPersonalityQas", false, false, true, "Ann.qas",
     kQuestionLoadFaults},
    {Operation::SavePersonality, "SavePersonalityMem", true, false, true, "Ann.mem",
     kMemorySaveFaults},
    {Operation::SavePersonality, "SavePersonalityQas", true, false, true, "Ann.qas",
     kQuestionSaveFaults},
};

struct Case {
    OperationInfo op;
    Fault fault;
    int change = 0;  // KilledAfterChange: k
};

std::string CaseName(const Case &c)
{
    return std::string(c.op.name) + "_" + FaultName(c.fault) +
           (c.change > 0 ? std::to_string(c.change) : "");
}

std::ostream &operator<<(std::ostream &out, const Case &c) { return out << CaseName(c); }

std::string CaseParamName(const testing::TestParamInfo<Case> &info)
{
    return CaseName(info.param);
}

// Every operation with every fault that can happen to it.
std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const OperationInfo &op : kOperations)
        for (Fault fault : op.faults) cases.push_back({op, fault});
    return cases;
}

// The Locations window reads a settings file that cannot be there (no such
// file, or a folder or name under which no file can exist) as a missing one,
// as in a fresh program folder, and says nothing: the rows stay empty, and
// the next "Save Settings" tells when it cannot write. Every other pair tells.
bool UserIsTold(const Case &c)
{
    if (c.fault == Fault::KilledMidway) return false;  // nobody is left to tell
    const bool cannotBeThere = c.fault == Fault::UnderRegularFile ||
                               c.fault == Fault::NameRefused || c.fault == Fault::Missing;
    return !(c.op.operation == Operation::LocationsLoad && cannotBeThere);
}

// Where the operation meets its file under the fault.
struct Place {
    std::string target;         // the file the operation reads or writes
    std::string programFolder;  // what GetProgramFolder gives during the operation
};

Place PlaceFor(const Case &c, const std::string &root)
{
    std::string folder = root;
    std::string name = c.op.fileName;
    const std::string longName(300, 'n');
    if (c.fault == Fault::UnderRegularFile) folder = root + "plain/";
    if (c.fault == Fault::NameRefused) {
        if (c.op.userNamesFile)
            name = longName;
        else
            folder = root + longName + "/";
    }
    return {folder + name, c.op.inProgramFolder ? folder : root};
}

// Every file and folder below `root`, with the bytes of each file (only the
// size of a file too large to read).
using Tree = std::map<std::string, std::string>;
Tree Snapshot(const std::string &root)
{
    Tree tree;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_directory())
            tree[name] = "<folder>";
        else if (entry.file_size() > (1u << 20))
            tree[name] = "<" + std::to_string(entry.file_size()) + " bytes>";
        else
            tree[name] = test::ReadBytes(entry.path().string());
    }
    return tree;
}

// What an editor window shows: the knowledge base editor's text area, entry
// line and kept import; the Locations window's five texts and pictures; the
// personality editor's text area and entry line, and in `kept` its kept
// texts, mode and list with its selection.
struct Shown {
    std::string area;
    std::string line;
    std::string imported;
    std::vector<QString> texts;
    std::vector<QImage> pictures;
    std::vector<std::string> kept;
    bool operator==(const Shown &) const = default;
};

std::string Describe(const Shown &shown)
{
    std::string text = "area \"" + shown.area + "\", line \"" + shown.line + "\", imported \"" +
                       shown.imported + "\", rows";
    for (std::size_t row = 0; row < shown.texts.size(); ++row)
        text += " \"" + shown.texts[row].toStdString() + "\"" +
                (shown.pictures[row].isNull() ? "" : "+picture");
    text += ", kept";
    for (const std::string &value : shown.kept) text += " \"" + value + "\"";
    return text;
}

const std::string kStartingSettings =
    "[Vemi]\r\nVolume=3\r\n"
    "Location1=red.bmp,On the beach,\r\n"
    "Location2=,In the hall,\r\n"
    "Location3=,,\r\nLocation4=,,\r\nLocation5=,,\r\n";
const std::string kStartingKBase = "Old fact.\r\n\r\n\r\n";
const std::string kImportedText =
    "Cats purr. Dogs bark. Birds sing. Fish swim. Horses run. Owls hoot at night.";
// The personality "Ann" as the program writes it. Loaded and given one more
// line, its memory file grows past the file-size limit of the test while its
// question/answer file stays below it.
std::string StartingMemoryFile()
{
    bool clean = false;
    return EncodeMemoryLayout("Ann likes tea.", "hello\r\n", "never\r\n", clean) + "\r\n";
}
const std::string kStartingQuestions =
    EncodePersonalityText("\r\n#Who?&Ann%", LineBreakCode::NotUsed) + "\r\n";
constexpr std::size_t kSizeLimit = 64;

class FaultMatrix : public test::WindowTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        // The files a program folder holds before anything goes wrong.
        test::WriteBytes(Root() + "facts.kba", kStartingKBase);
        test::WriteBytes(Root() + "story.txt", "Some. Story.");
        test::WriteBytes(Root() + "earlier.txt", kImportedText);
        test::WriteBytes(Root() + "Options.Cfg", kStartingSettings);
        test::WriteBytes(Root() + "Ann.mem", StartingMemoryFile());
        test::WriteBytes(Root() + "Ann.qas", kStartingQuestions);
        test::MakeFolder(Root() + "Locations");
        QImage red(30, 20, QImage::Format_RGB888);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(QString::fromStdString(Root() + "Locations/red.bmp"), "BMP"));
        main.show();
    }
    const std::string &Root() const { return folder.Folder(); }

    QWidget *KBEdWindow() { return test::WindowOf(main.KBEditor()); }
    QWidget *LocsWindow() { return test::WindowOf(main.LocsEditor()); }
    QWidget *MemoryEdWindow() { return test::WindowOf(main.MemoryEditor()); }
    bool IsKnowledgeBase(Operation op) const
    {
        return op == Operation::LoadKBase || op == Operation::ReadFromTextFile ||
               op == Operation::SaveKBase;
    }
    bool IsPersonality(Operation op) const
    {
        return op == Operation::LoadPersonality || op == Operation::SavePersonality;
    }
    QString Title(Operation op) const
    {
        if (IsKnowledgeBase(op)) return QStringLiteral("Knowledge Base Editor");
        if (IsPersonality(op)) return QStringLiteral("Personality Editor");
        return QStringLiteral("Locations");
    }

    // Opens the operation's editor from the main window and gives it something
    // to show: facts imported and typed, a fact still in the entry line; the
    // settings read, one row's text edited; the personality selected in the
    // list and loaded, a line added in the second person, one more in the
    // entry line.
    void OpenAndFill(Operation op)
    {
        if (IsPersonality(op)) {
            Press(&main, "Command2");
            QWidget *window = MemoryEdWindow();
            ASSERT_NE(window, nullptr);
            auto *list = Find<QListWidget>(window, "List1");
            const auto found = list->findItems(QStringLiteral("Ann"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.first()).center());
            ASSERT_TRUE(found.first()->isSelected());
            Press(window, "Command1");
            Press(window, "Check1");
            auto *line = Find<EntryLine>(window, "Text2");
            test::TypeText(line, QStringLiteral("I like you."));
            QTest::keyClick(line, Qt::Key_Return);
            test::TypeText(line, QStringLiteral("pending"));
            ASSERT_NE(main.MemoryEditor()->Memory().find("You like me."), std::string::npos)
                << "the loaded personality did not take the typed line";
        } else if (IsKnowledgeBase(op)) {
            Press(&main, "Command3");
            ASSERT_NE(KBEdWindow(), nullptr);
            PressWithAnswer(KBEdWindow(), "Command3", Root() + "earlier.txt");
            auto *line = Find<EntryLine>(KBEdWindow(), "Text2");
            test::TypeText(line, QStringLiteral("Typed fact."));
            QTest::keyClick(line, Qt::Key_Return);
            test::TypeText(line, QStringLiteral("pending"));
        } else {
            Press(&main, "Command1");
            ASSERT_NE(LocsWindow(), nullptr);
            auto *text = Find<QLineEdit>(LocsWindow(), "Text2");
            text->selectAll();
            test::TypeText(text, QStringLiteral("Edited hall"));
        }
    }

    Shown Capture(Operation op)
    {
        Shown shown;
        if (IsPersonality(op)) {
            QWidget *window = MemoryEdWindow();
            if (!window) return shown;
            MemoryEd &editor = *main.MemoryEditor();
            shown.area = Find<TextArea>(window, "RichTextBox1")->Text();
            shown.line = Find<EntryLine>(window, "Text2")->Text();
            const bool questions = Find<QRadioButton>(window, "Option2")->isChecked();
            const bool secondPerson = Find<QCheckBox>(window, "Check1")->isChecked();
            shown.kept = {editor.CurrentPersonality,
                          editor.Memory(),
                          editor.QandAFile(),
                          editor.MatchWords,
                          editor.WontSayData,
                          questions ? "Question/Answer" : "General",
                          secondPerson ? "2nd person" : "as typed"};
            auto *list = Find<QListWidget>(window, "List1");
            for (int i = 0; i < list->count(); ++i)
                shown.kept.push_back("list entry " + list->item(i)->text().toStdString() +
                                     (list->item(i)->isSelected() ? " (selected)" : ""));
        } else if (IsKnowledgeBase(op)) {
            QWidget *window = KBEdWindow();
            if (!window) return shown;
            shown.area = Find<TextArea>(window, "RichTextBox1")->Text();
            shown.line = Find<EntryLine>(window, "Text2")->Text();
            shown.imported = main.KBEditor()->ImportedText();
        } else {
            QWidget *window = LocsWindow();
            if (!window) return shown;
            for (int row = 1; row <= kLocationRows; ++row) {
                const QString n = QString::number(row);
                shown.texts.push_back(Find<QLineEdit>(window, QStringLiteral("Text") + n)->text());
                auto *image = Find<ImageBox>(window, QStringLiteral("Image") + n);
                shown.pictures.push_back(image->HasPicture() ? image->pixmap().toImage()
                                                             : QImage());
            }
        }
        return shown;
    }

    // Puts the fault in place on the file system.
    void PrepareFault(const Case &c, const Place &place)
    {
        if (ActsAsUnprivilegedUser(c.fault)) {
            // Everything belongs to the user, but the file that the fault strikes.
            for (const auto &entry : std::filesystem::recursive_directory_iterator(Root()))
                test::GiveToUnprivilegedUser(entry.path().string(),
                                             entry.is_directory() ? 0755 : 0644);
            test::GiveToUnprivilegedUser(Root(), 0755);
        }
        switch (c.fault) {
        case Fault::FolderInPlace:
            std::filesystem::remove(place.target);
            test::MakeFolder(place.target);
            test::WriteBytes(place.target + "/inside", "kept");
            break;
        case Fault::UnderRegularFile:
            test::WriteBytes(Root() + "plain", "a plain file");
            break;
        case Fault::Missing:
            std::filesystem::remove(place.target);
            break;
        case Fault::TooLarge:
            test::WriteBytes(place.target, "");
            ASSERT_EQ(::truncate(place.target.c_str(), off_t{1} << 40), 0);
            break;
        case Fault::CommitFails:
            // The ".qas" is written and committed first, then the ".mem".
            FailCommitForTesting(std::string_view(c.op.fileName).ends_with(".mem") ? 1 : 0, EBUSY);
            break;
        case Fault::ReadOnlyFile:
            test::GiveToUnprivilegedUser(place.target, 0444);
            break;
        case Fault::OtherUsersFile:
            ASSERT_EQ(::chown(place.target.c_str(), 0, 0), 0);
            break;
        case Fault::NoAccessFile:
            test::GiveToUnprivilegedUser(place.target, 0000);
            break;
        case Fault::NameRefused:      // nothing can be made under that name
        case Fault::SizeLimitMidway:  // the old file stays where it is
        case Fault::KilledMidway:
        case Fault::KilledAfterChange:
        case Fault::ForeignFiles:
            break;
        }
    }

    // Acts in a child process that the system kills (SIGXFSZ) once the file
    // it writes reaches the size limit. Gives back what went otherwise.
    std::string ActUntilKilled(const Case &c, const Place &place)
    {
        const test::ChildOutcome outcome = test::RunInChildProcess([&] {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{kSizeLimit, kSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Act(c, place);
            return std::string("the save went on to its end");
        });
        if (outcome.signal == SIGXFSZ) return {};
        return outcome.output.empty() ? "the child process failed" : outcome.output;
    }

    // Acts in a child process as the unprivileged user. What the child showed
    // comes back into `messages`; the result tells whether its window still
    // showed `expected` (empty), or what it showed instead.
    std::string ActAsUnprivilegedUser(const Case &c, const Place &place, const Shown &expected)
    {
        const std::optional<std::string> report = test::RunAsUnprivilegedUser([&] {
            Act(c, place);
            const Shown shown = Capture(c.op.operation);
            std::string out = shown == expected ? std::string() : Describe(shown);
            out += '\0';
            for (const test::Message &m : messages)
                out += m.title.toStdString() + '\0' + m.text.toStdString() + '\0';
            return out;
        });
        if (!report) return "the child process failed";
        std::vector<std::string> fields;
        for (std::size_t at = 0, end; (end = report->find('\0', at)) != std::string::npos;
             at = end + 1)
            fields.push_back(report->substr(at, end - at));
        for (std::size_t i = 1; i + 1 < fields.size(); i += 2)
            messages.push_back(
                {QString::fromStdString(fields[i + 1]), QString::fromStdString(fields[i])});
        return fields.empty() ? "no report" : fields[0];
    }

    void Act(const Case &c, const Place &place)
    {
        switch (c.op.operation) {
        case Operation::LoadKBase:
            PressWithAnswer(KBEdWindow(), "Command1", place.target);
            break;
        case Operation::ReadFromTextFile:
            PressWithAnswer(KBEdWindow(), "Command3", place.target);
            break;
        case Operation::SaveKBase:
            PressWithAnswer(KBEdWindow(), "Command2", place.target);
            break;
        case Operation::LocationsLoad:
            Press(&main, "Command1");
            break;
        case Operation::SaveSettings:
            Press(LocsWindow(), "Command6");
            break;
        case Operation::LoadPersonality:
            Press(MemoryEdWindow(), "Command1");
            break;
        case Operation::SavePersonality:
            Press(MemoryEdWindow(), "Command5");
            break;
        }
    }

    QVMain main;
};

TEST_P(FaultMatrix, UserToldNothingChangedWindowKept)
{
    const Case c = GetParam();
    if (c.fault == Fault::OtherUsersFile && !test::RunsAsRoot())
        GTEST_SKIP() << "not run without root: giving a file to another user";
    const Place place = PlaceFor(c, Root());
    const Operation op = c.op.operation;

    // The window as it stands before; the Locations window opens only as the
    // operation itself, and then shows empty rows.
    Shown expected;
    if (op == Operation::LocationsLoad) {
        expected.texts.assign(kLocationRows, QString());
        expected.pictures.assign(kLocationRows, QImage());
    } else {
        OpenAndFill(op);
        expected = Capture(op);
        ASSERT_TRUE(messages.empty()) << messages[0].text.toStdString();
    }

    PrepareFault(c, place);
    SetProgramFolderForTesting(place.programFolder);
    const Tree before = Snapshot(Root());
    std::string windowChanged;  // what the window showed instead, when it changed
    if (ActsAsUnprivilegedUser(c.fault)) {
        windowChanged = ActAsUnprivilegedUser(c, place, expected);
    } else if (c.fault == Fault::KilledMidway) {
        windowChanged = ActUntilKilled(c, place);  // no window is left to look at
    } else {
        if (c.fault == Fault::SizeLimitMidway) {
            test::FileSizeLimit limit(kSizeLimit);
            Act(c, place);
        } else {
            Act(c, place);
        }
        if (const Shown shown = Capture(op); !(shown == expected)) windowChanged = Describe(shown);
    }

    if (UserIsTold(c)) {
        ASSERT_EQ(messages.size(), 1u);
        const QString &text = messages[0].text;
        const QString named = FileNameToQString(place.target) + QStringLiteral(":\n");
        EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot ")) && text.contains(named))
            << "the message does not name the file: " << text.toStdString();
        EXPECT_GT(text.size() - text.indexOf(named), named.size() + 1) << "no reason given";
        EXPECT_EQ(messages[0].title, Title(op));
        EXPECT_TRUE(text.contains(named + QLatin1String(ReasonGiven(c.fault))))
            << text.toStdString();
    } else {
        EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
    }
    EXPECT_EQ(Snapshot(Root()), before) << "a file changed, or one was left behind";
    EXPECT_EQ(windowChanged, "") << "shown before: " << Describe(expected);
}

INSTANTIATE_TEST_SUITE_P(EveryLoadAndSave, FaultMatrix, testing::ValuesIn(AllCases()),
                         CaseParamName);

// The three saves, each killed right after each change that it makes to file
// names (a save of one file makes five, the personality's pair eleven; a row
// beyond them sees the save come to its end).
std::vector<Case> KilledSaveCases()
{
    std::vector<Case> cases;
    for (const OperationInfo &op : kOperations) {
        const std::string_view name = op.name;
        const int changes = name == "SavePersonalityMem"                    ? 12
                            : name == "SaveKBase" || name == "SaveSettings" ? 6
                                                                            : 0;
        for (int k = 1; k <= changes; ++k) cases.push_back({op, Fault::KilledAfterChange, k});
    }
    return cases;
}

// After the kill, the files are all old or all new: at once for a save of one
// file, and for the personality once "Load Personality" has settled the save.
// Nothing else stays: not after that load, and not after the next save.
class KilledSaves : public FaultMatrix {};

TEST_P(KilledSaves, AllOldOrAllNewAndNothingLeft)
{
    const Case c = GetParam();
    const Place place = PlaceFor(c, Root());
    const Operation op = c.op.operation;
    const std::string listedAtStart = test::ListFolder(Root());
    OpenAndFill(op);
    const Tree before = Snapshot(Root());
    // The files as the save leaves them when nothing stops it.
    ASSERT_TRUE(test::RunInChildProcess([&] {
                    Act(c, place);
                    return std::string();
                }).exitedNormally);
    const Tree saved = Snapshot(Root());
    ASSERT_NE(saved, before);
    for (const auto &[name, bytes] : saved)
        if (before.at(name) != bytes) test::WriteBytes(Root() + name, before.at(name));

    const bool killed = test::KilledAfterChange(c.change, [&] { Act(c, place); });
    if (op == Operation::SavePersonality) Press(MemoryEdWindow(), "Command1");
    const std::string listed = test::ListFolder(Root());
    Tree after = Snapshot(Root());
    std::erase_if(after, [&](const auto &entry) { return !saved.contains(entry.first); });
    EXPECT_TRUE(after == before || after == saved)
        << (killed ? "killed" : "came to its end") << ", the files mixed or partial: " << listed;
    if (!killed) {
        EXPECT_TRUE(after == saved);
    }
    EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
    // The load has settled the personality's save and removed what it left; a
    // save of one file leaves that to its next save.
    if (op == Operation::SavePersonality) {
        EXPECT_EQ(listed, listedAtStart) << "left behind by the kill";
    }

    Act(c, place);
    EXPECT_EQ(test::ListFolder(Root()), listedAtStart) << "left behind";
}

INSTANTIATE_TEST_SUITE_P(EverySave, KilledSaves, testing::ValuesIn(KilledSaveCases()),
                         CaseParamName);

// Each save, into a folder that holds files named like a save's temporary
// files but not of its making: the user's own, one of another user, one that
// a running process holds a lock on. The save succeeds and removes none.
std::vector<Case> CleanUpCases()
{
    std::vector<Case> cases;
    for (const OperationInfo &op : kOperations)
        if (op.writes && std::string_view(op.name) != "SavePersonalityQas")
            cases.push_back({op, Fault::ForeignFiles});
    return cases;
}

class CleanUp : public FaultMatrix {};

TEST_P(CleanUp, SavesRemoveNoFileNotOfTheirMaking)
{
    const Case c = GetParam();
    const Place place = PlaceFor(c, Root());
    OpenAndFill(c.op.operation);
    const bool root = test::RunsAsRoot();
    for (const char *name : {".qvsave.backup", ".qvsave.Other1", ".qvsave.Posix1"})
        test::WriteBytes(Root() + name, "my notes");
    if (root) test::GiveToUnprivilegedUser(Root() + ".qvsave.Other1", 0600);
    const Descriptor locked(::open((Root() + ".qvsave.Posix1").c_str(), O_RDWR));
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(locked.Get(), F_SETLK, &lock), 0);
    const std::string before = test::ListFolder(Root());

    Act(c, place);
    EXPECT_EQ(test::ListFolder(Root()), before);
    for (const char *name : {".qvsave.backup", ".qvsave.Other1", ".qvsave.Posix1"})
        EXPECT_EQ(test::ReadBytes(Root() + name), "my notes") << name;
    for (const test::Message &m : messages)
        EXPECT_FALSE(m.text.startsWith(QStringLiteral("Cannot "))) << m.text.toStdString();
    if (!root) GTEST_SKIP() << "not run without root: another user's file";
}

INSTANTIATE_TEST_SUITE_P(EverySave, CleanUp, testing::ValuesIn(CleanUpCases()), CaseParamName);

}  // namespace
}  // namespace qv
