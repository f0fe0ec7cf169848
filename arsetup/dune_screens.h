// The screens of the A/R installation: the installation list, the scripts
// of its three steps and of leaving half-way.
#pragma once

#include <array>
#include <string_view>

namespace qm::dune {

constexpr std::string_view kBanner = "[W06M0101H]DUNE V4.20[M0012S45M00@@]";

constexpr std::string_view kArHelpFile = "HELPAR";

// Installation list.
constexpr std::string_view kListHeader = "01Y01022032011600103< INSTALLATION OPTIONS >";
// Row order must follow the Step values, because the choice returned by the list is compared with
// them.
constexpr std::array<std::string_view, 3> kListRows = {
    " CALCULATE DISK SPACE REQUIREMENTS <096>",
    " SET MODULE OPTIONS <096>",
    " CREATE NEW DATA FILES <096>",
};
// The values serve twice: as list choices and as the number of steps finished in stepCounter.
// Renumbering them would also change which steps count as done and when leaving asks for
// confirmation.
enum Step { kDiskSpaceStep = 1, kOptionsStep = 2, kCreateStep = 3 };
// Shown by step 2 and by step 3 while stepCounter is 0.
constexpr std::string_view kRunDiskSpaceFirst = "CALCULATE DISK SPACE SELECTION MUST BE RUN FIRST";
// Shown by step 3 when stepCounter is 1, that is, the disk space is done but the options are not.
constexpr std::string_view kRunOptionsFirst = "SET MODULE OPTIONS SELECTION MUST BE RUN FIRST";

// Step 1.
constexpr std::string_view kReviewQuestion =
    "[M0305KL]DISK SPACE REQUIREMENTS ALREADY CALCULATED BY WORKSHEET PROGRAM.[RM0005]DO YOU "
    "WANT TO REVIEW THEM?:[H]<Y003401>";
// Skipped when the worksheet's figures are accepted without review.
constexpr std::array<std::string_view, 3> kDiskSpaceIntro = {
    "[M0101KL]<>",
    "[M0101KL]This selection is used to determine the amount of disk space required for[R]your "
    "Account Receivable files.<>",
    "[M0233]Make your estimates slightly higher than[R]you think you will need (10-20%) so that "
    "you won't run out of room.<>",
};
constexpr std::string_view kPathPrompt =
    "[M0501KL]Enter the path name where your Accounts Receivable data file will be.<C064530>";
// Run after the directory is found ready, to show the path in the form that is stored rather than
// as it was typed.
constexpr std::string_view kPathShown = "<C064530!";
// When the directory is still not ready after this question, the path is asked for again from an
// empty field.
constexpr std::string_view kCreatePathQuestion = "DO YOU WANT TO CREATE IT (Y/N):<Y003301>";
// Offered when the current directory cannot be read or its name is longer than the path field.
constexpr std::string_view kCurrentDirectoryShort = "./";
// The count prompts, in the order of kCountOrder.
constexpr std::array<std::string_view, 6> kCountPrompts = {
    "[M0801KL]Enter the number of customers in your Customer "
    "file...................:[H]<N007305>",
    "[M1001KL]Enter the largest number of monthly transactions that you will "
    "have...:[H]<N007305>",
    "[M1201KL]Enter the number of sales tax records that you will "
    "have..............:[H]<N007305>",
    "[M1401KL]Enter the number of G/L accounts to which you will post A/R "
    "activity..:[H]<N007305>",
    "[M1601KL]Enter the largest number of monthly G/L transfers that you will "
    "have..:[H]<N007305>",
    "[M1801KL]Enter the largest number of automatic transactions that you will "
    "have.:[H]<N007305>",
};
// Entry 5 of 6, so N or ESC at the total goes back to the G/L transfers count; answering it leads
// through entry 6 to the total again.
constexpr int kGlTransfersEntry = 5;  // where N at the total goes back to
constexpr std::string_view kSpaceAccept = "[M2001KL]ACCEPT (Y/N):[H]<Y001501>";

// Step 3.
constexpr std::string_view kPathMissingAdvice =
    "CHOOSE CALCULATE DISK SPACE REQUIREMENTS TO GIVE THE PATH AGAIN.";
// The file labels stand on rows 6 to 11 in the order of kCountOrder. The counts are printed
// separately beside them, so moving or reordering a label would set it against another file's
// count.
constexpr std::array<std::string_view, 2> kCreateIntro = {
    "[M0201KL]This selection is used to create all data files required to run the "
    "Accounts[M0301KL]Receivable module.  The following files will be created with room for "
    "the[M0401]indicated number of records.<>",
    "[M0615KL]Customer File..............:[M0715]Transaction File...........:[M0815]Sales Tax "
    "File.............:[M0915]G/L Account Dist File......:[M1015]G/L Transaction "
    "File.......:[M1115]Automatic Transaction File.:<>",
};
// Entry n is printed on row 6 + n - 1: the third count, sales tax, lands on row 8 and the sixth on
// row 11.
constexpr int kFirstCountRow = 6;
constexpr std::string_view kCreateAdvice =
    "[M1401KL]If these file sizes are not correct, answer 'N' to the following question[R]and "
    "rerun the CALCULATE DISK SPACE REQUIREMENTS selection.<>";
// N or ESC returns to the installation list before any file is created.
constexpr std::string_view kCreateAccept = "[M1601KL]ACCEPT (Y/N):[H]<Y001501>";

// Leaving half-way.
constexpr std::string_view kAbandonBox = "030210101670<>";
// Asked when one or two steps are finished; with none or all three done, the program ends without
// it. N or ESC keeps the installation going, while Y sets the company's A/R flag back to "N".
constexpr std::string_view kAbandonQuestion =
    "[W03M0101KL]You have not completed all three steps necessary to installthis module.  "
    "If you end the program now the information   that you have entered for Accounts "
    "Receivable will be lost.[M0501KL]Do you want to end the program (Y/N):[H]<Y004001>";

}  // namespace qm::dune
