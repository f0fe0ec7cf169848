// Product invoice entry: the first half's program constants and the screen
// scripts it hands to its second half.
#pragma once

#include <array>
#include <string_view>

#include "invoicing/scratch.h"

namespace qm::jade {

constexpr std::string_view kBanner = "[W06][M0101H]JADE M4.20[M0012S45M00@@]";

// Scratch records 1-20 (record 21, the end line, carries the program title).
constexpr std::array<std::string_view, kScratchRecords - 1> kScripts = {
    "[M0301KL]CUSTOMER ID:[HS10]('ESC' TO END)<A001406159>",
    "CUSTOMER NOT FOUND",
    "",
    "[M0540L]SHIP TO:[M1001]P.O. NUMBER.:[R]P.O. DATE...:[R]SALESMAN....:[R]TERMS CODE..:[R]SHIP "
    "DATE...:[R]SHIPPED VIA.:[R]OUR ORDER NO:<>",
    "[H]<A055025009A065025009A075025009A085025009A101514010D111508019A121508020N131501160"
    "D141508021A151528022A161506023N114503161>",
    "INVALID TERMS CODE",
    "[M0519L]PROD[M0033]Q U A N T I T Y[M0051]PRICE[M0071]DISC[R]TYPE..PRODUCT.ID...CD.U/M....."
    "ORDERED.....SHIPPED..CD...UNIT.PRICE....PCT..T/E<>",
    "[M1901KHB]CREDIT LIMIT[S15]EXCEEDED BY<Q001411Q004011!",
    "[M1957L]TAX:[M2055]TOTAL:[H]<Q196112Q206112!",
    "ITEM NOT FOUND",
    "",
    "",
    "",
    "",
    "INVALID PRODUCT CODE",
    "INVALID SALES TAX CODE",
    "",
    "",
    "",
    "",
};

}  // namespace qm::jade
