/*
 * Downloads a text sheet at start-up, spreads its lines over nine string fields, and later turns a
 * second downloaded list into names grouped by tier. Both downloads run through one coroutine,
 * which calls its callback only when the request succeeds. The order matters: readList takes its
 * address from readLink, which stays empty until the first download has passed through readSheet.
 * Turning the text of the second list into rows is left to the caller of setSponserList.
 */
#include "frame/Vantle_GoogleDatabase.h"

#include "core/GameObject.h"
#include "log/Log.h"
#include "net/Downloads.h"
#include "reflect/Describer.h"

#include <memory>
#include <sstream>

namespace qmr {

engine::Ref<Vantle_GoogleDatabase> Vantle_GoogleDatabase::instance;

namespace {

// Keeps empty pieces, so column and line numbers stay true: "a,,b" gives "a", "" and "b". Empty
// text gives no pieces at all.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at)) parts.push_back(part);
    // getline reports no piece after a final delimiter, so it is added here: "a,b," has three
    // columns, not two.
    if (!text.empty() && text.back() == at) parts.emplace_back();
    return parts;
}

std::string trimmed(const std::string& s) {
    constexpr const char* space = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

} // namespace

void Vantle_GoogleDatabase::init() {
    // The first holder wins. A later one returns before it starts a download, so the sheet is
    // requested once and the shared reference does not move.
    if (instance && instance != this) {
        engine::destroy(*this);
        return;
    }
    instance = this;
    engine::log::info("구글 데이터 초기화");
    startRoutine(download(baseLink, [this](std::string text) { readSheet(text); }));
}

void Vantle_GoogleDatabase::onDestroy() {
    // A duplicate removed by init also comes through here and must not clear the reference to the
    // holder that stays.
    if (instance == this) instance.reset();
}

engine::Routine Vantle_GoogleDatabase::download(std::string link, std::function<void(std::string)> callBack) {
    // The request lives in this frame; if the component goes first, the routine ends with it.
    std::shared_ptr<engine::Download> request = engine::Downloads::current().post(link);
    co_await request->finished();
    if (!request->ok()) {
        engine::log::error("Error downloading : {}\n{}", request->error(), link);
        co_return;
    }
    callBack(request->text());
}

void Vantle_GoogleDatabase::readSheet(const std::string& text) {
    std::string* fields[] = {&sendLink,    &readLink,   &nameCode,   &sponserCode,  &andMarket_VIP,
                             &andMarket_Free, &sendLinkZP, &nameCodeZP, &sponserCodeZP};
    // Runs parallel to fields: entry i says whether fields[i] must be an https address. A field
    // added or moved above needs the same change here.
    const bool isAddress[] = {true, true, false, false, true, true, true, false, false};
    const std::vector<std::string> lines = split(text, '\n');
    for (size_t i = 0; i < std::size(fields); ++i) {
        std::string value = i + 1 < lines.size() ? trimmed(lines[i + 1]) : std::string();
        if (isAddress[i] && !value.empty() && !engine::Downloads::isHttps(value)) {
            engine::log::error("{}: line {} of the configuration sheet is not an https address and is refused: {}",
                               name(), i + 1, value);
            value.clear();
        }
        *fields[i] = std::move(value);
    }
}

void Vantle_GoogleDatabase::readList(std::function<void(std::string)> callBack) {
    if (readLink.empty()) {
        engine::log::error("{}: there is no https sponsor-list address to download", name());
        return;
    }
    startRoutine(download(readLink, std::move(callBack)));
}

std::map<Product_Kind, std::vector<std::string>> Vantle_GoogleDatabase::setSponserList(const std::vector<std::string>& rows) {
    // All three tiers are entered up front, so a caller finds each key even when no row belongs to
    // it.
    std::map<Product_Kind, std::vector<std::string>> tiers{
        {Product_Kind::Bronze, {}}, {Product_Kind::Silver, {}}, {Product_Kind::Gold, {}}};
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> columns = split(rows[i], ',');
        // Skips rows too short to have a tier and rows whose name is blank. The row "7,Ann,Gold"
        // passes and puts "Ann" under Gold.
        if (columns.size() < 3 || trimmed(columns[1]).empty()) continue;
        const std::string& tier = columns[2];
        // Matches by substring, so spaces or a carriage return around the tier do no harm. The
        // first match decides, and a row naming none of the three is dropped.
        if (tier.find("Bronze") != std::string::npos) tiers[Product_Kind::Bronze].push_back(columns[1]);
        else if (tier.find("Silver") != std::string::npos) tiers[Product_Kind::Silver].push_back(columns[1]);
        else if (tier.find("Gold") != std::string::npos) tiers[Product_Kind::Gold].push_back(columns[1]);
    }
    return tiers;
}

void Vantle_GoogleDatabase::describe(engine::Describer<Vantle_GoogleDatabase>& d) {
    using G = Vantle_GoogleDatabase;
    // Only the address of the sheet is a designer field. The nine values below are play state,
    // which a component copy leaves out.
    d.field("baseLink", &G::baseLink);
    d.state("sendLink", &G::sendLink);
    d.state("readLink", &G::readLink);
    d.state("nameCode", &G::nameCode);
    d.state("sponserCode", &G::sponserCode);
    d.state("andMarket_VIP", &G::andMarket_VIP);
    d.state("andMarket_Free", &G::andMarket_Free);
    d.state("sendLinkZP", &G::sendLinkZP);
    d.state("nameCodeZP", &G::nameCodeZP);
    d.state("sponserCodeZP", &G::sponserCodeZP);
}
QMR_REGISTER(Vantle_GoogleDatabase);

} // namespace qmr
