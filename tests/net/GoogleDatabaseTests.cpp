// The remote configuration: the sheet's nine lines, addresses from it that are not https, the
// sponsor list's tiers, and both downloads against a real https server.
#include "HttpsServer.h"

#include "../frame/StageScene.h"
#include "frame/Vantle_GoogleDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qmr::test {
namespace {

using Tiers = std::map<Product_Kind, std::vector<std::string>>;
using Names = std::vector<std::string>;

// Rows 3 and 4 have an empty and a blank name, 5 an unknown tier and 6 no tier column, so all four
// are dropped. "Gold Sponsor" counts as Gold because the tier only has to occur in the column, and
// "Silver Bronze" goes to Bronze, which is tried before Silver. The last row ends in \r\n and must
// still count as Silver.
const std::string sponsors = "no,name,tier\n1,Kim,Gold Sponsor\n2,Lee,Bronze\n3,,Gold\n4, ,Silver\n5,Park,Platinum\n"
                             "6,Choi\n7,Han,Silver Bronze\n8,Yoon,Silver\r\n";

// The instance is static and outlives a world, so it is cleared on both sides of each test. The
// destructor body runs before the members are destroyed, so the instance is let go while the world
// still exists.
class RemoteConfig : public ::testing::Test {
protected:
    RemoteConfig() { Vantle_GoogleDatabase::instance.reset(); }
    ~RemoteConfig() override { Vantle_GoogleDatabase::instance.reset(); }

    /// Loads one configuration holder (or `count`) and initialises them in order.
    Vantle_GoogleDatabase& start(const std::string& baseLink, int count = 1) {
        std::vector<Json> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(object("db" + std::to_string(i), {component("Vantle_GoogleDatabase", {{"baseLink", baseLink}})}));
        world.load(scene(objects));
        // The order matters: db0 is initialised first and becomes the instance, and any later
        // holder finds it taken. The return value is db0 whatever the count.
        for (int i = 0; i < count; ++i) world.get<Vantle_GoogleDatabase>("db" + std::to_string(i)).init();
        return world.get<Vantle_GoogleDatabase>("db0");
    }
    std::vector<std::string> fields(const Vantle_GoogleDatabase& d) {
        return {d.sendLink,       d.readLink,   d.nameCode,   d.sponserCode,  d.andMarket_VIP,
                d.andMarket_Free, d.sendLinkZP, d.nameCodeZP, d.sponserCodeZP};
    }

    World world;
};

TEST_F(RemoteConfig, SheetLinesFillTheNineFieldsTrimmedAndNonHttpsAddressesAreRefused) {
    struct Case {
        const char* name;
        std::string sheet;
        Names fields;
        std::string refused;  // part of the refusal log, else empty
    };
    const Case cases[] = {
        {"every line", "header\r\nhttps://s/1\r\n  https://r/2 \r\nN\nS\nhttps://v/\nhttps://f/\nhttps://z/\nNZ\nSZ\nextra\n",
         {"https://s/1", "https://r/2", "N", "S", "https://v/", "https://f/", "https://z/", "NZ", "SZ"}, ""},
        {"a short sheet", "header\nhttps://s/\nhttps://r/", {"https://s/", "https://r/", "", "", "", "", "", "", ""}, ""},
        {"only a header", "header", {"", "", "", "", "", "", "", "", ""}, ""},
        {"an http sponsor list and a store page that is not https",
         "h\n\nhttp://r/\nN\nS\nmarket://details?id=x\nhttps://f/\n\nNZ\nSZ",
         {"", "", "N", "S", "", "https://f/", "", "NZ", "SZ"},
         "line 2 of the configuration sheet is not an https address and is refused: http://r/"},
    };
    // One holder reads all the sheets in turn. The short sheet therefore also shows that fields it
    // doesn't reach are emptied: nameCode was "N" after the first case and must be "" after the
    // second.
    Vantle_GoogleDatabase& d = start("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.readSheet(c.sheet);
        EXPECT_EQ(fields(d), c.fields);
        if (!c.refused.empty()) {
            EXPECT_TRUE(world.log.containsPart(c.refused));
        }
    }
    // A case names only one refusal, so the second one of the last sheet is checked here; the log
    // keeps its entries across the cases.
    EXPECT_TRUE(world.log.containsPart("line 5 of the configuration sheet is not an https address and is refused: market://"));
}

// The whole map is compared, so all three tiers must be present even when they have no names, and
// names within a tier keep the order of their rows, Lee before Han.
TEST(SponsorList, LinesGoToTheFirstTierTheirColumnNames) {
    struct Case {
        const char* name;
        std::string text;
        Tiers tiers;
    };
    const Case cases[] = {
        {"mixed lines", sponsors, {{Product_Kind::Bronze, {"Lee", "Han"}}, {Product_Kind::Silver, {"Yoon"}}, {Product_Kind::Gold, {"Kim"}}}},
        {"only the header", "no,name,tier", {{Product_Kind::Bronze, {}}, {Product_Kind::Silver, {}}, {Product_Kind::Gold, {}}}},
        {"an untrimmed name", "h\n1,  Ahn ,Gold", {{Product_Kind::Bronze, {}}, {Product_Kind::Silver, {}}, {Product_Kind::Gold, {"  Ahn "}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Names rows;
        std::string line;
        // Splitting at \n alone leaves the \r on Yoon's row, so the parser has to cope with it.
        // The header stays in as the first row.
        std::istringstream in(c.text);
        while (std::getline(in, line)) rows.push_back(line);
        EXPECT_EQ(Vantle_GoogleDatabase::setSponserList(rows), c.tiers);
    }
}

TEST_F(RemoteConfig, StartUpDownloadsTheSheetAndTheSponsorListComesToTheCallback) {
    // Started before the other server because its port is known only once it is bound, and the
    // configuration text has to contain its address.
    HttpsServer sheets({{"/sponsors", sponsors}});
    HttpsServer config({{"/config", "header\nhttps://send/\n" + sheets.url("/sponsors") + "\r\nN\nS\nhttps://v/\nhttps://f/\n\n\n\n"}});
    // Both servers' certificates: each is its own authority.
    std::filesystem::create_directories(world.saves.path);
    const std::string both = (world.saves.path / "both.pem").string();
    {
        // PEM files can simply be joined one after the other. The inner scope closes the stream,
        // so the file is completely written before a download reads it.
        std::ofstream out(both);
        for (const std::string& f : {sheets.caFile(), config.caFile()}) out << std::ifstream(f).rdbuf();
    }
    // Has to be set before start(), which sets off the download of the sheet.
    engine::Downloads::current().settings.caFile = both;

    Vantle_GoogleDatabase& d = start(config.url("/config"));
    EXPECT_TRUE(world.log.contains("구글 데이터 초기화"));
    EXPECT_EQ(d.readLink, "") << "nothing waits for the sheet";
    stepUntil(world, [&] { return !d.readLink.empty(); });
    EXPECT_EQ(d.readLink, sheets.url("/sponsors"));
    EXPECT_EQ(d.andMarket_VIP, "https://v/");

    // The callback writes to this variable by reference, so it must live until the download is
    // over. The text arrives as the server sent it, unparsed and with its \r\n.
    std::string got;
    d.readList([&](std::string text) { got = std::move(text); });
    EXPECT_EQ(got, "");
    stepUntil(world, [&] { return !got.empty(); });
    EXPECT_EQ(got, sponsors);
}

// Uses no fixture, because each case needs a World of its own. The unreachable server's case looks
// only for the address after the line break, leaving the wording of the connection error open.
TEST(RemoteConfigDownload, AFailedDownloadLogsTheErrorAndTheAddressAndCallsNothingBack) {
    struct Case {
        const char* name;
        std::string link;
        std::string log;
    };
    const Case cases[] = {
        {"an empty address", "", "Error downloading : only https addresses are downloaded\n"},
        {"an http address", "http://127.0.0.1:1/config", "Error downloading : only https addresses are downloaded\nhttp://127.0.0.1:1/config"},
        {"an unreachable server", "https://127.0.0.1:1/config", "\nhttps://127.0.0.1:1/config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A holder left over from the previous case would make the new one remove itself, as a
        // second holder does.
        Vantle_GoogleDatabase::instance.reset();
        World w;
        w.load(scene({object("db", {component("Vantle_GoogleDatabase", {{"baseLink", c.link}})})}));
        Vantle_GoogleDatabase& d = w.get<Vantle_GoogleDatabase>("db");
        d.init();
        stepUntil(w, [&] { return w.log.containsPart("Error downloading : "); });
        EXPECT_TRUE(w.log.containsPart(c.log));
        EXPECT_EQ(d.readLink, "");
        bool called = false;
        // The failed download left readLink empty, so this call has no address to use: it logs
        // that and drops the callback. The three frames after it leave time for a late call to
        // show up.
        d.readList([&](std::string) { called = true; });
        w.step(3);
        EXPECT_FALSE(called);
        EXPECT_TRUE(w.log.containsPart("there is no https sponsor-list address to download"));
    }
    Vantle_GoogleDatabase::instance.reset();
}

TEST_F(RemoteConfig, ASecondHolderRemovesItselfAndTheFirstStaysTheInstance) {
    start("", 2);
    // The second holder's removal is looked at only after a full frame, not straight after init().
    world.step();
    EXPECT_EQ(Vantle_GoogleDatabase::instance.get(), world.object("db0").getComponent<Vantle_GoogleDatabase>());
    EXPECT_EQ(world.object("db1").getComponent<Vantle_GoogleDatabase>(), nullptr);
    const std::vector<std::string> texts = world.logTexts();
    // Exactly one entry: the holder that removes itself must not announce a start-up of its own.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "구글 데이터 초기화"), 1);
}

} // namespace
} // namespace qmr::test
