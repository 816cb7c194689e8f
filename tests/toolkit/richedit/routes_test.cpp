// Routing, the response head, posted content, the served files and who may be answered: pure code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/richedit/richedit_content.h"
#include "toolkit/richedit/richedit_routes.h"
#include "toolkit/richedit/service_address.h"

namespace {

TEST(Routes, PathsComparedWholeAndCaseSensitively) {
  struct Case {
    bool post;
    const char* path;
    RichEditRoute route;
  };
  const std::vector<Case> cases = {
      {false, "/web/default", RichEditRoute::EditorPage},
      {false, "/web/jquery", RichEditRoute::JQuery},
      {false, "/web/richeditclient", RichEditRoute::ClientScript},
      {true, "/cmd/get/html", RichEditRoute::DeliverHtml},
      {true, "/cmd/get/text", RichEditRoute::DeliverText},
      {false, "/web/jquery?v=1.8.2", RichEditRoute::None},
      {false, "/web/Default", RichEditRoute::None},
      {false, "/web/default/", RichEditRoute::None},
      {false, "/web/", RichEditRoute::None},
      {true, "/web/default", RichEditRoute::None},
      {false, "/cmd/get/html", RichEditRoute::None},
      {true, "/cmd/get/html?x", RichEditRoute::None},
      {false, "", RichEditRoute::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.post ? "POST " : "GET ") + c.path);
    EXPECT_EQ(RouteRequest(c.post, c.path), c.route);
  }
}

TEST(Routes, DeliveryKindIsOneForHtmlAndTwoForText) {
  EXPECT_EQ(DeliveryKind(RichEditRoute::DeliverHtml), 1);
  EXPECT_EQ(DeliveryKind(RichEditRoute::DeliverText), 2);
  EXPECT_EQ(DeliveryKind(RichEditRoute::EditorPage), 0);
  EXPECT_EQ(DeliveryKind(RichEditRoute::None), 0);
}

TEST(Routes, ServingRoutesAnswerTheirFileAndType) {
  EXPECT_EQ(ResourceFor(RichEditRoute::EditorPage).body, EditorPage());
  EXPECT_EQ(ResourceFor(RichEditRoute::EditorPage).contentType, "text/html");
  EXPECT_EQ(ResourceFor(RichEditRoute::JQuery).body, MinifiedJQuery());
  EXPECT_EQ(ResourceFor(RichEditRoute::JQuery).contentType, "text/javascript");
  EXPECT_EQ(ResourceFor(RichEditRoute::ClientScript).body, RichEditClientScript());
  EXPECT_EQ(ResourceFor(RichEditRoute::ClientScript).contentType, "text/javascript");
  EXPECT_TRUE(ResourceFor(RichEditRoute::DeliverHtml).contentType.empty());
  EXPECT_TRUE(ResourceFor(RichEditRoute::None).contentType.empty());
}

TEST(ResponseHead, PiecesHaveNoBlankAfterTheColons) {
  auto head = ResponseHead(287, "text/html");
  EXPECT_EQ(head[0], "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(head[1], "Server:DoDA RichEdit HTTP Server\r\n");
  EXPECT_EQ(head[2], "Content-Length:287\r\n");
  EXPECT_EQ(head[3], "Content-Type:text/html\r\n");
  EXPECT_EQ(head[4], "\r\n");
  EXPECT_EQ(ResponseHead(0, "text/javascript")[2], "Content-Length:0\r\n");
}

TEST(PostedContent, IdBeforeTheFirstBarContentAfterIt) {
  struct Case {
    std::string body;
    int32_t target;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"42|<p>hi</p>", 42, "<p>hi</p>"},
      {"42|a|b", 42, "a|b"},
      {" 7 |x", 7, "x"},
      {"+9|x", 9, "x"},
      {"-3|x", -3, "x"},
      {"7|", 7, ""},
      {std::string("7|ab\0cd", 7), 7, "ab"},  // content ends at the first NUL byte
      {"no bar at all", 0, ""},
      {"|x", 0, "x"},
      {"abc|x", 0, "x"},
      {"12abc|x", 0, "x"},
      {"2147483647|x", 2147483647, "x"},
      {"2147483648|x", 0, "x"},  // does not fit 32 bits
      {"99999999999999999999|x", 0, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    PostedContent posted = ParsePostedContent(c.body);
    EXPECT_EQ(posted.target, c.target);
    EXPECT_EQ(posted.content, c.content);
  }
}

TEST(ServedFiles, EditorPageIsThe287ByteCrLfDocument) {
  std::string_view page = EditorPage();
  EXPECT_EQ(page.size(), 287u);
  EXPECT_EQ(page.substr(0, 17), "<!DOCTYPE html>\r\n");
  EXPECT_NE(page.find("<meta charset='utf8'>"), std::string_view::npos);
  EXPECT_NE(page.find("<title>ZiZO RichEdit</title>"), std::string_view::npos);
  size_t jquery = page.find("<script src='/web/jquery'>");
  size_t client = page.find("<script src='/web/richeditclient'>");
  ASSERT_NE(jquery, std::string_view::npos);
  ASSERT_NE(client, std::string_view::npos);
  EXPECT_LT(jquery, client);
  EXPECT_NE(page.find("contentEditable"), std::string_view::npos);
  EXPECT_NE(page.find("$('#load').html()"), std::string_view::npos);
  for (size_t at = page.find('\n'); at != std::string_view::npos; at = page.find('\n', at + 1)) {
    EXPECT_EQ(page[at - 1], '\r') << "line end at " << at;
  }
  for (char c : page) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(ServedFiles, ClientScriptPostsToBothCommandPaths) {
  std::string_view script = RichEditClientScript();
  EXPECT_EQ(script.size(), 305u);
  EXPECT_EQ(script.substr(0, 21), "var RichEditClient = ");
  EXPECT_NE(script.find("getHtml"), std::string_view::npos);
  EXPECT_NE(script.find("'/cmd/get/html'"), std::string_view::npos);
  EXPECT_NE(script.find("getText"), std::string_view::npos);
  EXPECT_NE(script.find("'/cmd/get/text'"), std::string_view::npos);
}

TEST(ServedFiles, JQueryIsTheMinified182Build) {
  std::string_view jquery = MinifiedJQuery();
  EXPECT_EQ(jquery.substr(0, 30), "/*! jQuery v1.8.2 jquery.com |");
  // The unminified file is 265,218 bytes; minified it is about a third of that.
  EXPECT_GT(jquery.size(), 80000u);
  EXPECT_LT(jquery.size(), 110000u);
  EXPECT_NE(jquery.find("1.8.2"), std::string_view::npos);
  // No line of the original's comments and indentation survives.
  EXPECT_EQ(jquery.find("\n\t"), std::string_view::npos);
  // Old script engines read it: no arrow functions from the minifier.
  EXPECT_EQ(jquery.find("=>"), std::string_view::npos);
}

TEST(ServiceAddress, PortsFromRandomValuesStayInTheRange) {
  EXPECT_EQ(ServicePortFromRandom(0), 50000);
  EXPECT_EQ(ServicePortFromRandom(13000), 63000);
  EXPECT_EQ(ServicePortFromRandom(13001), 50000);
  EXPECT_EQ(ServicePortFromRandom(0xFFFFFFFFu), 50000 + 0xFFFFFFFFu % 13001);
  for (uint32_t r = 0; r < 100000; r += 7) {
    uint16_t port = ServicePortFromRandom(r * 2654435761u);
    ASSERT_GE(port, 50000);
    ASSERT_LE(port, 63000);
  }
}

TEST(ServiceAddress, LoopbackHostHeaders) {
  struct Case {
    const char* host;
    bool loopback;
  };
  const std::vector<Case> cases = {
      {"127.89.64.254:50123", true},
      {"127.89.64.254", true},
      {"localhost:50123", true},
      {"LocalHost", true},
      {"127.0.0.1:8080", true},
      {"[::1]:50123", true},
      {"[::1]", true},
      {"evil.example:50123", false},
      {"evil.example", false},
      {"127.89.64.254.evil.example", false},
      {"localhost.evil.example", false},
      {"128.0.0.1", false},
      {"127.0.0", false},
      {"127.0.0.256", false},
      {"127.089.64.254", false},
      {"127.89.64.254:", false},
      {"127.89.64.254:99999", false},
      {"127.89.64.254:80x", false},
      {"[::2]", false},
      {"[::1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(IsLoopbackHost(c.host), c.loopback);
  }
}

TEST(ServiceAddress, OnlyTheServicesOwnOriginMayPost) {
  EXPECT_TRUE(IsServiceOrigin("http://127.89.64.254:50123", 50123));
  EXPECT_TRUE(IsServiceOrigin("http://localhost:50123", 50123));
  EXPECT_FALSE(IsServiceOrigin("http://127.89.64.254:50124", 50123));
  EXPECT_FALSE(IsServiceOrigin("http://127.89.64.254", 50123));
  EXPECT_FALSE(IsServiceOrigin("https://127.89.64.254:50123", 50123));
  EXPECT_FALSE(IsServiceOrigin("http://evil.example:50123", 50123));
  EXPECT_FALSE(IsServiceOrigin("null", 50123));
  EXPECT_FALSE(IsServiceOrigin("", 50123));
}

TEST(ServiceAddress, OnlyRefererUrlsOfTheServicesOwnOriginCount) {
  struct Case {
    const char* referer;
    bool own;
  };
  const std::vector<Case> cases = {
      {"http://127.89.64.254:50123/web/default", true},
      {"http://127.89.64.254:50123", true},
      {"http://localhost:50123/web/default?x=1", true},
      {"http://127.89.64.254:50123?x", true},
      {"http://127.89.64.254:50123#top", true},
      {"http://127.89.64.254:50124/web/default", false},
      {"http://127.89.64.254/web/default", false},
      {"https://127.89.64.254:50123/web/default", false},
      {"http://127.89.64.254:50123@evil.example/", false},
      {"http://127.89.64.254:50123.evil.example/", false},
      {"http://evil.example/?http://127.89.64.254:50123/", false},
      {"http://", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.referer);
    EXPECT_EQ(IsServiceReferer(c.referer, 50123), c.own);
  }
}

TEST(ServiceAddress, PostsOnlyFromTheServicesOwnPageGetsOnlyFromLoopbackHosts) {
  const std::optional<std::string> none;
  const std::string host = "127.89.64.254:50123";
  const std::string xhr = "XMLHttpRequest";
  const std::string ownOrigin = "http://127.89.64.254:50123";
  const std::string ownPage = "http://127.89.64.254:50123/web/default";
  struct Case {
    const char* what;
    RequestSource source;
    bool post;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"the editor page's jQuery post", {host, ownOrigin, ownPage, xhr}, true, true},
      {"an older browser's jQuery post (no Origin)", {host, none, ownPage, xhr}, true, true},
      {"a script client marking its post", {host, none, none, xhr}, true, true},
      {"marked in another letter case", {host, none, none, "xmlhttprequest"}, true, true},
      {"a form post of an older browser: no Origin, no mark", {host, none, none, none}, true, false},
      {"a cross-site form post", {host, "http://evil.example", "http://evil.example/f", none}, true, false},
      {"the page's own origin without the mark", {host, ownOrigin, ownPage, none}, true, false},
      {"marked, but from another site's origin", {host, "http://evil.example", none, xhr}, true, false},
      {"marked, origin null", {host, "null", none, xhr}, true, false},
      {"marked, but another site's page as Referer", {host, none, "http://evil.example/", xhr}, true, false},
      {"marked, own origin, foreign Referer", {host, ownOrigin, "http://evil.example/", xhr}, true, false},
      {"another mark", {host, none, none, "Flash"}, true, false},
      {"a rebound host name", {"evil.example:50123", ownOrigin, ownPage, xhr}, true, false},
      {"no Host", {none, ownOrigin, ownPage, xhr}, true, false},
      {"a plain GET", {host, none, none, none}, false, true},
      {"a GET from another site's page reveals nothing", {host, "http://evil.example", "http://evil.example/", none}, false, true},
      {"a GET for a rebound host name", {"evil.example:50123", none, none, none}, false, false},
      {"a GET without Host", {none, none, none, none}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsRequestAllowed(c.source, c.post, 50123), c.allowed);
  }
}

}  // namespace
