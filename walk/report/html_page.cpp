// The page frame of the HTML report, with its style sheet and script.
#include "walk/report/html_page.h"

#include "app/console.h"
#include "engine/languages.h"
#include "walk/report/colours.h"
#include "walk/report/directory_tree.h"
#include "walk/report/document_name.h"
#include "walk/report/html_text.h"

namespace {

// Narrow screens keep the page's own width: tables scroll inside their
// boxes, long paths wrap, and the drawings scale.
constexpr char kStyle[] = R"css(
*{box-sizing:border-box}
body{margin:0;font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;color:#1b1f24;background:#fff}
main{max-width:1240px;margin:0 auto;padding:16px}
h1{font-size:1.5em;margin:.2em 0 .4em}
h2{font-size:1.2em;margin:1.6em 0 .5em;border-bottom:1px solid #d0d7de;padding-bottom:.2em}
a{color:#0550ae}
.meta{display:grid;grid-template-columns:max-content minmax(0,1fr);gap:2px 12px;margin:0}
.meta dt{color:#4a5360}
.meta dd{margin:0;overflow-wrap:anywhere}
code,.path{font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;font-size:.92em}
nav ul{display:flex;flex-wrap:wrap;gap:2px 16px;list-style:none;padding:0;margin:.8em 0 0}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
th,td{padding:4px 8px;border-bottom:1px solid #d0d7de;text-align:right;white-space:nowrap;vertical-align:top}
th{background:#f6f8fa;font-weight:600}
th:first-child,td:first-child{text-align:left}
td.path{white-space:normal;overflow-wrap:anywhere;min-width:14em;max-width:40em}
td.share{min-width:9em}
.track{display:inline-block;width:5em;height:.65em;margin-left:.5em;background:#e6eaef;vertical-align:baseline}
.bar{display:block;height:100%;background:#0072b2}
.legend{display:flex;flex-wrap:wrap;gap:4px 16px;list-style:none;padding:0;margin:.5em 0}
.swatch{display:inline-block;width:.9em;height:.9em;border:1px solid #0004;vertical-align:-.1em;margin-right:.4em}
svg{display:block;width:100%;height:auto}
svg.langbar{height:28px;border:1px solid #d0d7de}
svg.treemap{border:1px solid #d0d7de;background:#f6f8fa}
svg.treemap rect{stroke:#fff;stroke-width:.6}
.labels,.outlines{pointer-events:none}
svg.treemap .outlines rect{fill:none;stroke:#fff}
svg.treemap .outlines .o1{stroke-width:2.5}
svg.treemap .outlines .o2{stroke-width:1.2}
.labels text{font:11px ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace}
.labels rect{stroke:none}
figure{margin:0}
figcaption,.note{color:#4a5360;font-size:.92em;margin:.4em 0}
label{margin-right:1.2em;white-space:nowrap}
.comment-legend{display:none}
#by-comments:checked~.lang-legend{display:none}
#by-comments:checked~.comment-legend{display:flex}
.js th[data-sort]{cursor:pointer}
.js th[aria-sort=ascending]::after{content:" \25B2"}
.js th[aria-sort=descending]::after{content:" \25BC"}
#tip{position:fixed;z-index:9;max-width:min(30em,92vw);background:#1b1f24;color:#fff;padding:6px 9px;border-radius:4px;white-space:pre-line;font-size:13px;pointer-events:none}
footer{margin:2em 0 1em;color:#4a5360;font-size:.9em}
.narrow{display:none}
@media (max-width:640px){body{font-size:14px}main{padding:10px}th,td{padding:3px 5px}td.path{min-width:10em}
svg.wide,span.wide{display:none}svg.narrow{display:block}span.narrow{display:inline}}
)css";

// The tooltip that follows the pointer (or a tap) over the treemap, and
// sorting by a table's column. The page reads the same without it: the
// rectangles keep their <title>, the tables their order.
constexpr char kScript[] = R"js(
(function(){
document.documentElement.className='js';
var tip=document.getElementById('tip');
function show(e){
var r=e.target.closest?e.target.closest('rect[data-path]'):null;
if(!r){tip.hidden=true;return}
var t=r.getAttribute('data-tip');
if(t===null){var title=r.querySelector('title');t=title?title.textContent:'';r.setAttribute('data-tip',t);if(title)title.remove()}
tip.textContent=t;tip.hidden=false;
var x=e.clientX+14,y=e.clientY+14;
if(x+tip.offsetWidth>innerWidth)x=Math.max(0,e.clientX-tip.offsetWidth-8);
if(y+tip.offsetHeight>innerHeight)y=Math.max(0,e.clientY-tip.offsetHeight-8);
tip.style.left=x+'px';tip.style.top=y+'px'}
document.querySelectorAll('svg.treemap').forEach(function(svg){
svg.addEventListener('mousemove',show);svg.addEventListener('click',show);
svg.addEventListener('mouseleave',function(){tip.hidden=true})});
document.querySelectorAll('th[data-sort]').forEach(function(th){th.addEventListener('click',function(){
var table=th.closest('table'),body=table.tBodies[0],column=th.cellIndex,numeric=th.getAttribute('data-sort')==='number';
var down=th.getAttribute('aria-sort')!=='descending';
table.querySelectorAll('th').forEach(function(h){h.removeAttribute('aria-sort')});
th.setAttribute('aria-sort',down?'descending':'ascending');
var rows=Array.prototype.slice.call(body.rows);
function key(row){var c=row.cells[column];return numeric?Number(c.getAttribute('data-v')):c.textContent}
rows.sort(function(a,b){var x=key(a),y=key(b),o=numeric?x-y:x.localeCompare(y);return down?-o:o});
rows.forEach(function(row){body.appendChild(row)})})})
})();
)js";

// The colours of the languages and of the comment bands, as classes: a
// rectangle's fill, a label's text on it, a legend's swatch.
std::string ColourRules() {
  // These rules depend on the languages of the run, so they are built for each page and can't
  // stand in kStyle. A language takes its list index as its class number, and the sections build
  // the same names ("l3", "s3", "sc0") on their own; a change of prefix or numbering here must be
  // made there too, or rectangles and swatches lose their colours.
  std::string css;
  // One call writes a pair of rules for a class: the fill of a rectangle, and the fill of label
  // text drawn on that rectangle. With an empty prefix and the name "l0" it gives
  // rect.l0{fill:...}text.l0{fill:...}, so a label follows the colour beneath it.
  auto rules = [&](const std::string& selectorPrefix, const std::string& name, const CRgb& fill) {
    css += selectorPrefix + "rect." + name + "{fill:" + CssColour(fill) + "}";
    css += selectorPrefix + "text." + name + "{fill:" + CssColour(TextColourOn(fill)) + "}";
  };
  const CRgb none{0xB8, 0xBE, 0xC6};
  const int languages = static_cast<int>(g_console.RunLanguages().size());
  for (int language = 0; language < languages; ++language) {
    const std::string name = "l" + std::to_string(language);
    rules("", name, LanguageColour(language));
    // Swatches are HTML spans and not SVG shapes, so they need background where the rectangles
    // need fill.
    css += ".s" + std::to_string(language) + "{background:" + CssColour(LanguageColour(language)) +
           "}";
  }
  // "lx" is the one language class without an index. It gets no swatch rule, as no legend entry is
  // written for it.
  rules("", "lx", none);
  for (int band = 0; band < kCommentBands; ++band) {
    const std::string name = "c" + std::to_string(band);
    // The id in this prefix makes the rule outrank the plain rect.l and text.l rules, so an
    // element with both classes changes colour as soon as the radio button is checked, without a
    // script. The ~ matches only a figure that comes after the button under the same parent. The
    // bar of languages stands outside any figure and keeps its colours.
    rules("#by-comments:checked~figure ", name, CommentBandColour(band));
    // No condition is needed here: kStyle hides the whole comment legend until the button for
    // comments is checked.
    css += ".sc" + std::to_string(band) + "{background:" + CssColour(CommentBandColour(band)) + "}";
  }
  return css + "\n";
}

}  // namespace

// The page is put together from front to back in one string. Plain text (the path, command line,
// date and headings) goes through AppendHtml; the section ids and bodies are inserted as they are.
// A caller must therefore give ids that fit both an attribute and a link fragment, and bodies in
// which names are already escaped.
std::string BuildHtmlPage(const std::string& path, const CHtmlPageInfo& info,
                          const std::vector<CHtmlSection>& sections) {
  // Converted once, because the title, the heading and the list of details all show it. Escaping
  // is a separate step, done at each place of use.
  const std::string shownPath = MakeDocumentName(path).text;
  // The charset has to be declared near the start of the document, within its first 1024 bytes, so
  // it stands before the title, whose length depends on the path.
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"Quorrel " QUORREL_VERSION_TEXT "\">\n<title>Quorrel: ";
  AppendHtml(page, shownPath);
  page += "</title>\n<style>";
  // Style text is added without escaping: a browser does not decode entities inside a style
  // element, so an escaped quote around a font name would spoil the rule.
  page += kStyle;
  page += ColourRules();
  page += "</style>\n</head>\n<body>\n<main>\n<header>\n<h1>Source lines of ";
  AppendHtml(page, LastPathComponent(shownPath));
  page += "</h1>\n<dl class=\"meta\">\n<dt>Path</dt><dd class=\"path\">";
  AppendHtml(page, shownPath);
  page += "</dd>\n<dt>Command line</dt><dd><code>";
  // The arguments come in the system's code page, as the names do.
  AppendHtml(page, MakeDocumentName(info.commandLine).text);
  page += "</code></dd>\n<dt>Date</dt><dd>";
  AppendHtml(page, info.date);
  page += "</dd>\n<dt>Made by</dt><dd>Quorrel " QUORREL_VERSION_TEXT "</dd>\n</dl>\n<nav><ul>";
  for (const CHtmlSection& section : sections) {
    // The link works only while this id is the same text as the id of the section element written
    // below, so both loops take it from the same field.
    page += "<li><a href=\"#" + section.id + "\">";
    AppendHtml(page, section.heading);
    page += "</a></li>";
  }
  page += "</ul></nav>\n</header>\n";
  for (const CHtmlSection& section : sections) {
    page += "<section id=\"" + section.id + "\">\n<h2>";
    AppendHtml(page, section.heading);
    // The body closes its own elements; one left open here would swallow the sections after it.
    page += "</h2>\n" + section.body + "</section>\n";
  }
  // The tooltip element must come before the script, and so must the sections. The script runs as
  // soon as the parser reaches it and looks up the tooltip, the drawings and the table headings at
  // once; placed earlier it would find none of them.
  page += "<footer>Counted by Quorrel " QUORREL_VERSION_TEXT
          ".</footer>\n</main>\n<div id=\"tip\" role=\"tooltip\" hidden></div>\n<script>";
  // Like the style sheet, the script goes in raw. Its text must never hold a closing script tag,
  // even within a string, since the parser would end the element there.
  page += kScript;
  page += "</script>\n</body>\n</html>\n";
  return page;
}
