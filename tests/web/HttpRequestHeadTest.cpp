// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/HttpRequestHead.h"

#include <gtest/gtest.h>

namespace
{

using State = HttpRequestHeadReader::State;

// Feeds the bytes in pieces of the given size and returns the state at the end.
State readInPieces(HttpRequestHeadReader &reader, const std::string &bytes, size_t piece)
{
    // The loop goes on after the head is complete or refused, so the reader has to keep its final
    // state when more bytes come. The last piece may be shorter than the others.
    State state = State::reading;
    for (size_t at = 0; at < bytes.size(); at += piece)
        state = reader.feed(std::string_view(bytes).substr(at, piece));
    return state;
}

} // namespace

TEST(HttpRequestHeadTest, ReadsAHeadWhateverPiecesItComesIn)
{
    // Covers the decoding in one request: "%2D" in the path becomes "-", "%63" in the token
    // becomes "c", and "+" in a query value becomes a space. The blanks around the Range value are
    // dropped. The text after the empty line belongs to no head and must not disturb the result.
    const std::string request = "GET /asset/doc%2D1?token=ab%63d&original&q=a+b HTTP/1.1\r\n"
                                "Host: 127.0.0.1:80\r\nRange:  bytes=0-9 \r\n\r\nbody that is not read";
    // Single bytes split each escape and each line end, three bytes split some of them, and the
    // last size gives the whole request at once.
    for (const size_t piece : {size_t(1), size_t(3), request.size()}) {
        SCOPED_TRACE(piece);
        HttpRequestHeadReader reader;
        EXPECT_FALSE(reader.started());
        ASSERT_EQ(readInPieces(reader, request, piece), State::complete);
        EXPECT_TRUE(reader.started());
        const HttpRequestHead &head = reader.head();
        EXPECT_EQ(head.method, "GET");
        EXPECT_EQ(head.path, "/asset/doc-1");
        EXPECT_EQ(head.queryValue("token"), "abcd");
        // A query name without "=" still counts as given.
        EXPECT_EQ(head.queryCount("original"), 1);
        EXPECT_EQ(head.queryValue("q"), "a b");
        // Field names are found in any mix of upper and lower case.
        EXPECT_EQ(head.header("host"), "127.0.0.1:80");
        EXPECT_EQ(head.header("RANGE"), "bytes=0-9");
        EXPECT_EQ(head.headerCount("Host"), 1);
    }
}

TEST(HttpRequestHeadTest, RefusesWhatIsNoRequestHead)
{
    struct Case {
        const char *name;
        std::string bytes;
        State state;
    };

    // Complete with its line end, so that cases can put it before or between other fields.
    const std::string host = "Host: h\r\n";
    // The first two cases mark what is tolerated: line ends without a carriage return, and empty
    // lines before the request. HugeLine has no line end at all, so it must be refused for its
    // size while the line is still open. NulInValue is built with a length, because a plain
    // literal would end at the zero byte.
    for (const Case &c : {
             Case{"BareLineEnds", "GET / HTTP/1.0\nHost: h\n\n", State::complete},
             Case{"EmptyLinesBefore", "\r\n\r\nGET / HTTP/1.1\r\n" + host + "\r\n", State::complete},
             Case{"NoVersion", "GET /\r\n\r\n", State::malformed},
             Case{"OtherVersion", "GET / HTTP/2.0\r\n\r\n", State::malformed},
             Case{"AbsoluteTarget", "GET http://h/ HTTP/1.1\r\n\r\n", State::malformed},
             Case{"TwoSpaces", "GET  / HTTP/1.1\r\n\r\n", State::malformed},
             Case{"ControlInTarget", std::string("GET /a\x01 HTTP/1.1\r\n\r\n"), State::malformed},
             Case{"FoldedField", "GET / HTTP/1.1\r\n" + host + " folded\r\n\r\n", State::malformed},
             Case{"SpaceBeforeColon", "GET / HTTP/1.1\r\nHost : h\r\n\r\n", State::malformed},
             Case{"NulInValue", std::string("GET / HTTP/1.1\r\nX: a\0b\r\n\r\n", 27), State::malformed},
             Case{"NoColon", "GET / HTTP/1.1\r\nHost\r\n\r\n", State::malformed},
             Case{"HugeLine", "GET /" + std::string(20000, 'a'), State::tooLarge},
             Case{"HugeField",
                  "GET / HTTP/1.1\r\nX: " + std::string(20000, 'b') + "\r\n\r\n",
                  State::tooLarge},
             Case{"ManyFields",
                  [] {
                      std::string bytes = "GET / HTTP/1.1\r\n";
                      // These fields make only 1,200 bytes, against 20,000 in HugeField: this case
                      // is about the number of fields, not their size.
                      for (int i = 0; i < 200; ++i)
                          bytes += "X: v\r\n";
                      return bytes + "\r\n";
                  }(),
                  State::tooLarge},
             Case{"NotYetEnded", "GET / HTTP/1.1\r\n" + host, State::reading},
         }) {
        SCOPED_TRACE(c.name);
        HttpRequestHeadReader reader;
        // Pieces of 7 bytes go on being fed after a refusal, so the state checked is one that has
        // lasted to the end.
        EXPECT_EQ(readInPieces(reader, c.bytes, 7), c.state);
    }
}

TEST(HttpRequestHeadTest, HoldsNoMoreThanItsBoundForAHeadThatNeverEnds)
{
    HttpRequestHeadReader reader;
    const std::string kilobyte(1024, 'a');
    State state = reader.feed("GET /");
    // Stops at the first state other than reading. A reader without a bound would still be reading
    // after about a megabyte and fail the check below.
    for (int i = 0; i < 1000 && state == State::reading; ++i)
        state = reader.feed(kilobyte);
    EXPECT_EQ(state, State::tooLarge);
    // Once refused, nothing more is taken.
    EXPECT_EQ(reader.feed("\r\n\r\n"), State::tooLarge);
}

TEST(HttpRequestHeadTest, CountsRepeatedFields)
{
    HttpRequestHeadReader reader;
    ASSERT_EQ(reader.feed("GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\nhost: evil.example\r\n\r\n"),
              State::complete);
    // Both spellings count as one name, and header() gives the value that came first. The count
    // lets a caller notice the second Host; the local web server answers such a request with 400.
    EXPECT_EQ(reader.head().headerCount("Host"), 2);
    EXPECT_EQ(reader.head().header("Host"), "127.0.0.1:1");
}
