// The screens and the report layout of service item maintenance.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "files/service_item.h"

namespace qm::plum {

constexpr std::string_view kBanner = "[W06M0101H]PLUM M4.20[M0012S45M00@@]";

// The questions before the item loop.
constexpr std::string_view kListingQuestion =
    "[M0101KL]PRINT A LISTING OF SERVICES (Y/N):[S05]('ESC' TO END)[H]<Y003801173>";
constexpr std::string_view kControlReportQuestion =
    "[M0301KH]PRINT CONTROL REPORT (Y/N):[H]<Y002901034>";
constexpr std::string_view kPaperPrompt =
    "[M0501KH]SET PAPER AT TOP OF FORM - PRESS 'ENTER'[H]<I004401>";

// The item screen: labels in column 1, every field at column 22.
constexpr std::string_view kLabels1 =
    "[CM0301L]SERVICE CODE......:[RR]DESCRIPTION.......:[RRRR]PRODUCT CODE......:[R]UNIT OF "
    "MEASURE...:<>";
constexpr std::string_view kLabels2 =
    "[R]PRICE OF SERVICE..:[R]COST PER SERVICE..:[R]TAXABLE/EXEMPT....:<>";
constexpr std::string_view kCodeEntry = "<A032213024>";
constexpr std::string_view kCodeShown = "[H]<A002213!";
constexpr std::string_view kCodeRow = "[M0300]";
constexpr std::string_view kNotOnFile =
    "[M0340ZHB]SERVICE ITEM NOT ON FILE  ADD (Y/N):<Y007701029>";
constexpr std::string_view kClearMessageLine = "[M0340Z]<>";
constexpr std::string_view kShowItem =
    "[H]<A052240A062240A072240A082240A092201A102202Q112212Q122212A132201!";
constexpr std::string_view kDescriptionBox = "070209221463< SERVICE DESCRIPTION >";
constexpr std::string_view kDescriptionEntry = "[W07]<A010100025>";
constexpr std::string_view kShowDescription = "[H]<A052240A062240A072240A082240!";
constexpr std::string_view kOtherFieldsEntry =
    "<A092201146A102202039Q112212040Q122212052A132201050>";
constexpr std::string_view kAcceptNew = "[M20011KL]ACCEPT (Y/N):[H]<Y001701157>";
constexpr std::string_view kAcceptExisting = "[M20011KL]ACCEPT (Y/N):    (D=DELETE)[H]<C001701157>";
constexpr std::string_view kAcceptAnswers = "YND";
constexpr std::string_view kClearAnswer = "[M2001KL]<>";
constexpr std::string_view kDeleteQuestion = "[M2001KHB]DELETE (Y/N):[H]<Y001501090>";

// The service pick list.
constexpr std::string_view kPickHeader = "01Y010210320167901XX< SELECT SERVICE >";

// Messages.
constexpr std::string_view kFileEmpty = "SERVICE FILE IS EMPTY";
constexpr std::string_view kChangesNotAllowed = "CHANGES AND DELETIONS NOT ALLOWED";

// The report: titles, column headings, the lines of one item block.
constexpr std::string_view kListingTitle = "SERVICE LISTING";
constexpr std::string_view kControlReportSuffix = " Control Report";
constexpr int kBlockLines = 5;
constexpr int kPageLimit = 55;  // lines used before a block starts a new page
const std::vector<std::string>& ColumnHeadings();
// The five lines of an item's block (the fifth is blank).
std::vector<std::string> ItemBlock(const ServiceItem& item);

// The 160-character text of the description window: the four lines run
// together; and back.
std::string JoinedDescription(const ServiceItem& item);
void SplitDescription(std::string_view text, ServiceItem& item);

// The field variables of the nine fields in screen order (description lines
// 1-4, product code, unit of measure, price, cost, taxable/exempt).
std::vector<FieldVar> ItemVars(ServiceItem& item);
// The five fields after the description.
std::vector<FieldVar> OtherVars(ServiceItem& item);
std::vector<FieldVar> DescriptionVars(ServiceItem& item);

}  // namespace qm::plum
