// Round-trip corpus: realistic session documents must render back byte for
// byte from their lossless trees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrin-markdown-lossless/lossless_tree.hpp"

namespace tavrin::markdown_lossless {
namespace {

const char* const kTemplateDocument = R"doc(---
session: 2026-12-17-parser
agent: claude
tags: [parser, markdown]
---
# Parser session

<!-- agent:status -->
State: working · cycle 14 · last write 2026-12-17T18:02:11Z
<!-- /agent:status -->

<!-- agent:backlog -->
- [ ] [#ab12] Fix the table parser
- [x] [#cd34] Add CRLF tests
- ~~[ ] [#ef56] Drop the old renderer~~ — auto-struck: answered
  - [/] nested follow-up
    continuation line that belongs to the item above
1. do #ab12
- 📌 **pin** [ ] [#gh78] pinned task
<!-- /agent:backlog -->

<!-- agent:queue auto start -->
- [#q1] first queued prompt
---
[#q2] a dash-fenced prompt
spanning two lines
---
~~~prompt
[#q3] a prompt block
~~~
~~~done
[#q0] an old one
~~~
<!-- /agent:queue -->

<!-- agent:exchange -->
❯ please run tests and fix what fails

### Re: tests
I ran the tests; two failed.

```text
<!-- agent:backlog -->
- [ ] [#zz] not an item, this is inside a code block
<!-- /agent:backlog -->
```

<!-- agent:boundary:42 -->
❯ continue

<!-- agent:salient-response cycle="c-15" -->
#### Live response (not final)

Working on the second failure…
<!-- /agent:salient-response -->
<!-- /agent:exchange -->
)doc";

const char* const kInlineDocument = R"doc(Some notes written by hand.

<!-- agent:review --> trailing text on the marker line
- [#r1] check the overlay   
-    odd   spacing	with a tab
<!-- /agent:review -->
Text right after a component, without a blank line.
    <!-- agent:indented -->
    indented marker lines are code here
<!-- agent:open -->
- [#o1] a component that is never closed
)doc";

const char* const kCodeFenceDocument = R"doc(# Examples

~~~markdown
<!-- agent:queue -->
---
[#x] fenced inside a tilde fence
---
<!-- /agent:queue -->
~~~

````
```
<!-- agent:nested -->
```
````

<!-- agent:notes -->
```
<!-- /agent:notes -->
```
still inside notes
<!-- /agent:notes -->
)doc";

std::string to_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> corpus() {
  std::vector<std::pair<std::string, std::string>> docs = {
      {"template", kTemplateDocument},
      {"inline", kInlineDocument},
      {"code fences holding markers", kCodeFenceDocument},
      {"template, CRLF", to_crlf(kTemplateDocument)},
      {"inline, CRLF", to_crlf(kInlineDocument)},
      {"mixed line endings", "<!-- agent:a -->\r\n- [#a] x\n<!-- /agent:a -->\r\n\r\ntail"},
      {"empty", ""},
      {"only blank lines", "\n\n   \n"},
      {"no trailing line feed", "<!-- agent:a -->\nbody\n<!-- /agent:a -->"},
      {"frontmatter only", "---\na: 1\n---\n"},
      {"unicode white space gap", "<!-- agent:a -->\n<!-- /agent:a -->\n\u3000\u00A0\n<!-- agent:b -->\n<!-- /agent:b -->\n"},
      {"adjacent components", "<!-- agent:a -->\n<!-- /agent:a -->\n<!-- agent:b -->\nx\n<!-- /agent:b -->\n"},
      {"marker text inside a body line", "<!-- agent:a -->\nsee <!-- note --> here\n<!-- /agent:a -->\n"},
  };
  return docs;
}

TEST(LosslessCorpus, EveryDocumentRoundTrips) {
  for (const auto& [name, text] : corpus()) {
    SCOPED_TRACE(name);
    auto tree = build_lossless_tree(text);
    EXPECT_EQ(render_lossless_tree(tree), text);
    auto line = lossless_roundtrip_matches(text, "corpus");
    EXPECT_TRUE(line.starts_with("lossless_shadow source=corpus match=true src_len=" + std::to_string(text.size())))
        << line;
  }
}

TEST(LosslessCorpus, TemplateDocumentBlocks) {
  // The boundary marker and the live response block open components of their
  // own, which end the exchange without its closing marker: the exchange
  // stays one uncut leaf and the document has no block view.
  EXPECT_FALSE(lossless_blocks(kTemplateDocument));

  std::string settled = kTemplateDocument;
  auto cut_from = settled.find("<!-- agent:boundary:42 -->");
  auto cut_to = settled.find("<!-- /agent:exchange -->");
  settled.erase(cut_from, cut_to - cut_from);
  auto view = lossless_blocks(settled);
  ASSERT_TRUE(view);
  std::vector<std::string> names;
  for (const auto& block : view->blocks)
    if (const auto* c = std::get_if<ComponentBlock>(&block)) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"status", "backlog", "queue", "exchange"}));
  EXPECT_EQ(std::get<RawBlock>(view->blocks.front()).text.substr(0, 4), "---\n");
  EXPECT_EQ(view->bodies[0], "State: working · cycle 14 · last write 2026-12-17T18:02:11Z\n");
  EXPECT_TRUE(view->bodies[3].starts_with("\u276F please run tests"));
  EXPECT_TRUE(view->bodies[3].ends_with("```\n\n"));
}

TEST(LosslessCorpus, InlineDocumentHasNoBlockView) {
  // Its last component is never closed, so its markers cannot be cut apart.
  EXPECT_FALSE(lossless_blocks(kInlineDocument));
}

}  // namespace
}  // namespace tavrin::markdown_lossless
