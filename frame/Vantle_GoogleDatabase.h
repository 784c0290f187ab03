#pragma once
// The remote configuration: at start-up it downloads a small sheet (CSV, one value a line) whose
// lines 1 to 9 hold addresses and codes; among them the sponsor list's address and the two store
// pages. It also parses the downloaded sponsor list into its tiers. One lives in the hub's
// subtree; a later copy removes itself.
//
// Addresses from the sheet are outside input: one that is not https is refused with a log line
// and left empty, so the game never opens or downloads it.
#include "core/Component.h"
#include "core/Ref.h"
#include "core/GameObject.h"
#include "time/Routine.h"
#include "frame/I_Init.h"
#include "frame/ProductKind.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qmr {

class Vantle_GoogleDatabase : public engine::Behaviour, public I_Init {
public:
    /// The live configuration holder.
    static engine::Ref<Vantle_GoogleDatabase> instance;

    std::string baseLink;  // setting: the sheet's CSV export address
    // Lines 1 to 9 of the sheet, in order; empty until it arrives.
    std::string sendLink;
    std::string readLink;  // the sponsor list
    std::string nameCode;
    std::string sponserCode;
    std::string andMarket_VIP;   // store page
    std::string andMarket_Free;  // store page
    std::string sendLinkZP;
    std::string nameCodeZP;
    std::string sponserCodeZP;

    /// Becomes the instance (or removes itself when there is one) and starts the sheet download.
    void init() override;
    void onDestroy() override;

    /// Downloads the sponsor list and hands its text to `callBack` on the main thread; nothing
    /// when the download fails or the list has no https address.
    void readList(std::function<void(std::string)> callBack);
    /// Sponsor-list lines (line 0 a header) → the names of each tier, in file order.
    static std::map<Product_Kind, std::vector<std::string>> setSponserList(const std::vector<std::string>& rows);
    /// Fills the nine fields from the sheet's text.
    void readSheet(const std::string& text);

    static void describe(engine::Describer<Vantle_GoogleDatabase>& d);

private:
    engine::Routine download(std::string link, std::function<void(std::string)> callBack);
};

} // namespace qmr
