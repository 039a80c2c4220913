#include "tavrin-document/format_conversion.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin::document {
namespace {

struct Case {
  const char* name;
  std::string_view body;
  std::string_view expected;
};

TEST(BodyToTemplate, WrapsTheConversationInAnExchange) {
  const std::vector<Case> cases = {
      {"conversation after an intro", "intro\n## User\nhi\n## Assistant\nhello\n",
       "intro\n\n## Exchange\n\n<!-- agent:exchange -->\n## User\nhi\n## Assistant\nhello\n<!-- /agent:exchange -->\n"},
      {"no final line feed", "## User\nhi",
       "\n## Exchange\n\n<!-- agent:exchange -->\n## User\nhi\n<!-- /agent:exchange -->\n"},
      {"user line in a fence only looks further down",
       "```\n## User\n```\n## User\nreal\n",
       "```\n## User\n```\n\n## Exchange\n\n<!-- agent:exchange -->\n## User\nreal\n<!-- /agent:exchange -->\n"},
      {"no conversation keeps the body byte for byte", "a\r\n```\n## User\n```",
       "a\r\n```\n## User\n```\n\n## Exchange\n\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n"},
      {"empty body", "", "\n## Exchange\n\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n"},
      {"indented heading is not the conversation", " ## User\n",
       " ## User\n\n## Exchange\n\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_to_template(c.body), c.expected) << c.name;
}

TEST(BodyToAppend, DropsMarkersAndTheExchangeHeading) {
  const std::vector<Case> cases = {
      {"template body",
       "intro\n\n## Exchange\n\n<!-- agent:exchange -->\n## User\nhi\n<!-- /agent:exchange -->\n",
       "intro\n\n## User\nhi\n"},
      {"markers inside fences stay, indented ones outside go",
       "```\n<!-- agent:x -->\n```\n   <!-- agent:boundary:abc -->\ntext\n",
       "```\n<!-- agent:x -->\n```\ntext\n"},
      {"carriage returns and trailing blank lines", "a\r\nb\r\n\r\n\r\n", "a\nb\n"},
      {"blank after heading through markers", "## Exchange\n<!-- agent:exchange -->\n\nbody\n", "body\n"},
      {"only the first blank goes", "## Exchange\n\n\nbody\n", "\nbody\n"},
      {"a text line ends the heading's claim", "## Exchange\ntext\n\nmore\n", "text\n\nmore\n"},
      {"empty result", "<!-- agent:exchange -->\n<!-- /agent:exchange -->\n", "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_to_append(c.body), c.expected) << c.name;
}

TEST(FormatConversion, TemplateAndBackRemovesWhatWasInserted) {
  const std::string_view body = "intro\n\n## User\nquestion\n\n## Assistant\nanswer\n";
  EXPECT_EQ(body_to_append(body_to_template(body)), body);
}

}  // namespace
}  // namespace tavrin::document
