// SPDX-License-Identifier: MIT
// The puzzle sheet drawn through cairo, which is loaded by name at the first PDF (libcairo.so.2),
// so that the game builds and runs without it; its header, where installed, checks the
// declarations below (see loaded/loaded_library.h).
#include <cstdlib>
#include <string>

#include "base/reasons.h"
#include "loaded/loaded_library.h"
#include "posix/printout_sheet.h"

#if __has_include(<cairo/cairo-pdf.h>) && !defined(NUMCROSS_WITHOUT_HEADERS)
#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>
// Set only where cairo's own header was read; the static_asserts below then hold the constants
// this code relies on to the header's values.
#define NUMCROSS_CAIRO_HEADER 1
#else
// The few types of cairo's stable interface that the declarations need, in its own names.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
// CAIRO_STATUS_SUCCESS is the one status the code tests for; a different one is only handed back
// to cairo_status_to_string for its words.
typedef enum _cairo_status { CAIRO_STATUS_SUCCESS = 0, CAIRO_STATUS_WRITE_ERROR = 11 } cairo_status_t;
typedef enum _cairo_font_slant { CAIRO_FONT_SLANT_NORMAL = 0 } cairo_font_slant_t;
typedef enum _cairo_font_weight { CAIRO_FONT_WEIGHT_NORMAL = 0, CAIRO_FONT_WEIGHT_BOLD = 1 } cairo_font_weight_t;
typedef cairo_status_t (*cairo_write_func_t)(void* closure, const unsigned char* data, unsigned int length);
// cairo fills this through a pointer, so the six doubles must keep cairo's order and type, though
// only x_advance is read here.
typedef struct {
    double x_bearing;
    double y_bearing;
    double width;
    double height;
    double x_advance;
    double y_advance;
} cairo_text_extents_t;
#endif

extern "C" {
// Declared whether or not the header was included: where it was, a declaration that disagrees with
// it does not compile. Below they only give decltype its types, so the game needs no cairo to
// link.
cairo_surface_t* cairo_pdf_surface_create_for_stream(cairo_write_func_t write_func, void* closure,
                                                     double width_in_points, double height_in_points);
cairo_status_t cairo_surface_status(cairo_surface_t* surface);
void cairo_surface_finish(cairo_surface_t* surface);
void cairo_surface_destroy(cairo_surface_t* surface);
cairo_t* cairo_create(cairo_surface_t* target);
cairo_status_t cairo_status(cairo_t* cr);
void cairo_destroy(cairo_t* cr);
const char* cairo_status_to_string(cairo_status_t status);
void cairo_set_source_rgb(cairo_t* cr, double red, double green, double blue);
void cairo_set_line_width(cairo_t* cr, double width);
void cairo_rectangle(cairo_t* cr, double x, double y, double width, double height);
void cairo_move_to(cairo_t* cr, double x, double y);
void cairo_line_to(cairo_t* cr, double x, double y);
void cairo_fill(cairo_t* cr);
void cairo_stroke(cairo_t* cr);
void cairo_select_font_face(cairo_t* cr, const char* family, cairo_font_slant_t slant, cairo_font_weight_t weight);
void cairo_set_font_size(cairo_t* cr, double size);
void cairo_text_extents(cairo_t* cr, const char* utf8, cairo_text_extents_t* extents);
void cairo_show_text(cairo_t* cr, const char* utf8);
void cairo_show_page(cairo_t* cr);
}


#ifdef NUMCROSS_CAIRO_HEADER
static_assert(CAIRO_STATUS_SUCCESS == 0 && CAIRO_STATUS_WRITE_ERROR == 11 && CAIRO_FONT_SLANT_NORMAL == 0);
static_assert(CAIRO_FONT_WEIGHT_NORMAL == 0 && CAIRO_FONT_WEIGHT_BOLD == 1);
#endif

namespace numcross {

namespace {

// The functions of cairo the sheet is drawn with.
struct Cairo {
    // Each pointer takes its type from the declaration of the same name above, so a call through
    // this table is checked as a direct call would be.
    decltype(&::cairo_pdf_surface_create_for_stream) cairo_pdf_surface_create_for_stream;
    decltype(&::cairo_surface_status) cairo_surface_status;
    decltype(&::cairo_surface_finish) cairo_surface_finish;
    decltype(&::cairo_surface_destroy) cairo_surface_destroy;
    decltype(&::cairo_create) cairo_create;
    decltype(&::cairo_status) cairo_status;
    decltype(&::cairo_destroy) cairo_destroy;
    decltype(&::cairo_status_to_string) cairo_status_to_string;
    decltype(&::cairo_set_source_rgb) cairo_set_source_rgb;
    decltype(&::cairo_set_line_width) cairo_set_line_width;
    decltype(&::cairo_rectangle) cairo_rectangle;
    decltype(&::cairo_move_to) cairo_move_to;
    decltype(&::cairo_line_to) cairo_line_to;
    decltype(&::cairo_fill) cairo_fill;
    decltype(&::cairo_stroke) cairo_stroke;
    decltype(&::cairo_select_font_face) cairo_select_font_face;
    decltype(&::cairo_set_font_size) cairo_set_font_size;
    decltype(&::cairo_text_extents) cairo_text_extents;
    decltype(&::cairo_show_text) cairo_show_text;
    decltype(&::cairo_show_page) cairo_show_page;
};

// cairo, loaded once for the run and kept; null when it cannot be had, with why. The tests name
// another file in NUMCROSS_CAIRO_LIBRARY (a missing one, as cairo missing).
const Cairo* loadCairo(std::string& failure) {
    // Written at most once, by the initializer below, and kept so that later calls can give the
    // same reason again.
    static std::string why;
    // A static's initializer runs once, so a failed load is remembered too: later calls return
    // null again without another try.
    static const Cairo* const loaded = []() -> const Cairo* {
        useReasonsLanguage();  // dlopen's reason, should cairo be missing
        const char* named = std::getenv("NUMCROSS_CAIRO_LIBRARY");
        // An empty variable counts as unset. The library and the table below are static because
        // the returned pointer is used long after this lambda has ended.
        static LoadedLibrary library({named != nullptr && *named != '\0' ? named : "libcairo.so.2"});
        static Cairo cairo;
        // The chain stops at the first function not found, and a library that lacks even one
        // counts as not loaded. That is why the drawing code can call through the table without
        // testing its pointers.
        bool found = library.loaded() && NUMCROSS_FIND(library, cairo, cairo_pdf_surface_create_for_stream) &&
                     NUMCROSS_FIND(library, cairo, cairo_surface_status) &&
                     NUMCROSS_FIND(library, cairo, cairo_surface_finish) &&
                     NUMCROSS_FIND(library, cairo, cairo_surface_destroy) &&
                     NUMCROSS_FIND(library, cairo, cairo_create) && NUMCROSS_FIND(library, cairo, cairo_status) &&
                     NUMCROSS_FIND(library, cairo, cairo_destroy) &&
                     NUMCROSS_FIND(library, cairo, cairo_status_to_string) &&
                     NUMCROSS_FIND(library, cairo, cairo_set_source_rgb) &&
                     NUMCROSS_FIND(library, cairo, cairo_set_line_width) &&
                     NUMCROSS_FIND(library, cairo, cairo_rectangle) && NUMCROSS_FIND(library, cairo, cairo_move_to) &&
                     NUMCROSS_FIND(library, cairo, cairo_line_to) && NUMCROSS_FIND(library, cairo, cairo_fill) &&
                     NUMCROSS_FIND(library, cairo, cairo_stroke) &&
                     NUMCROSS_FIND(library, cairo, cairo_select_font_face) &&
                     NUMCROSS_FIND(library, cairo, cairo_set_font_size) &&
                     NUMCROSS_FIND(library, cairo, cairo_text_extents) &&
                     NUMCROSS_FIND(library, cairo, cairo_show_text) && NUMCROSS_FIND(library, cairo, cairo_show_page);
        if (found) return &cairo;
        why = "cannot load cairo (" + library.failure() + ")";
        return nullptr;
    }();
    // Assigned on success as well, which clears whatever the caller's string held.
    failure = why;
    return loaded;
}

// cairo hands over the PDF piece by piece as it produces it; closure is the vector in draw, and
// each piece is appended in the order it comes.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::vector<std::uint8_t>*>(closure)->insert(static_cast<std::vector<std::uint8_t>*>(closure)->end(),
                                                             data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// One page's drawing, in points from the top left corner.
class Page {
public:
    // Borrows both the table, which lasts for the run, and the context, which draw creates and
    // destroys.
    Page(const Cairo& cairo, cairo_t* cr, Paper paper) : c_(cairo), cr_(cr), paper_(paper) {}

    // x is an anchor and y the baseline. alignment is the share of the text's advance that lies
    // left of x: 0 starts at x, 0.5 centres on it, 1 ends there. Text 40 points wide at x = 100
    // with 0.5 starts at 80.
    void text(const std::string& text, double x, double y, double size, bool bold, double alignment) {
        c_.cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                  bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        c_.cairo_set_font_size(cr_, size);
        cairo_text_extents_t extents{};
        // Measured after the face and size are set, since the extents depend on both.
        c_.cairo_text_extents(cr_, text.c_str(), &extents);
        c_.cairo_move_to(cr_, x - alignment * extents.x_advance, y);
        c_.cairo_show_text(cr_, text.c_str());
    }
    void title(const std::string& words, double y) { text(words, paper_.width / 2, y, 16, true, 0.5); }

    // The grid with its top at y, centred: black squares filled, digits centred in their cells.
    void grid(const PuzzleSheet::Grid& grid, double y) {
        // The grid is 20 * 15 = 300 points wide, so on a page 595 points wide it starts at 147.5.
        double x = (paper_.width - side * PuzzleSheet::size) / 2;
        for (int r = 0; r < PuzzleSheet::size; ++r) {
            for (int c = 0; c < PuzzleSheet::size; ++c) {
                double left = x + c * side, top = y + r * side;
                if (grid[r][c] == PuzzleSheet::black) {
                    c_.cairo_rectangle(cr_, left, top, side, side);
                    c_.cairo_fill(cr_);
                } else if (grid[r][c] != PuzzleSheet::empty) {
                    // For a cell of 20 points the font size is 12 and the baseline lies 14.4 below
                    // the cell's top, which puts the digit near the middle of its height.
                    text(std::to_string(grid[r][c]), left + side / 2, top + side * 0.72, side * 0.6, false, 0.5);
                }
            }
        }
        // The lines come after the cells so that they lie over the edges of the black squares.
        c_.cairo_set_line_width(cr_, 0.8);
        // Up to and including size: 15 cells need 16 lines each way, the last ones closing the
        // right and bottom edges.
        for (int k = 0; k <= PuzzleSheet::size; ++k) {
            c_.cairo_move_to(cr_, x + k * side, y);
            c_.cairo_line_to(cr_, x + k * side, y + side * PuzzleSheet::size);
            c_.cairo_move_to(cr_, x, y + k * side);
            c_.cairo_line_to(cr_, x + side * PuzzleSheet::size, y + k * side);
        }
        // One stroke draws all the lines, as each move_to began a new piece of the same path.
        c_.cairo_stroke(cr_);
    }

    // The numbers in the printout's columns, each right-aligned, under its title at y.
    void numbers(const std::vector<std::vector<long>>& rows, double y) {
        title("PUZZLE NUMBERS", y);
        constexpr double column = 90, line = 14.5;
        // The right edge of the first column's numbers: four columns of 90 are centred as a block,
        // and 10 points are kept free at each column's right. On a page 595 wide that is 117.5 +
        // 90 - 10 = 197.5, and the next column ends at 287.5.
        double right = (paper_.width - 4 * column) / 2 + column - 10;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Rows may differ in length; a short one fills its columns from the left.
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                text(std::to_string(rows[r][c]), right + c * column, y + 26 + r * line, 11, false, 1);
        }
    }

    // Public because draw needs it to place the numbers below the grid.
    static constexpr double side = 20;  // a cell's side

private:
    const Cairo& c_;
    cairo_t* cr_;
    Paper paper_;
};

}  // namespace

bool SheetPdf::available(std::string& failure) { return loadCairo(failure) != nullptr; }

std::optional<std::vector<std::uint8_t>> SheetPdf::draw(const PuzzleSheet& sheet, Paper paper, std::string& failure) {
    // Loads cairo itself if need be, so available need not have been called first.
    const Cairo* cairo = loadCairo(failure);
    if (cairo == nullptr) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    // cairo writes into bytes until the surface is finished, so the vector has to outlive it. A
    // failed create gives an object in an error state, not null, and drawing on it does nothing;
    // hence the status is looked at only once, at the end.
    cairo_surface_t* surface = cairo->cairo_pdf_surface_create_for_stream(collect, &bytes, paper.width, paper.height);
    cairo_t* cr = cairo->cairo_create(surface);
    Page page(*cairo, cr, paper);
    cairo->cairo_set_source_rgb(cr, 0, 0, 0);
    constexpr double top = 60, gridTop = 85;
    page.title("NUMBER CROSS PUZZLE", top);
    page.grid(sheet.puzzle, gridTop);
    // The list's title is at 85 + 300 + 40 = 425, and its first line of numbers 26 points lower,
    // at 451.
    page.numbers(sheet.numberRows, gridTop + Page::side * PuzzleSheet::size + 40);
    cairo->cairo_show_page(cr);
    page.title("SOLUTION TO PUZZLE", top);
    page.grid(sheet.solution, gridTop);
    cairo->cairo_show_page(cr);
    // Read before the context is destroyed, as its error goes with it.
    cairo_status_t status = cairo->cairo_status(cr);
    cairo->cairo_destroy(cr);
    // Finishing writes out the rest of the PDF through collect, so bytes is complete only after
    // this, and an error in that last part shows only in the surface's status. The context's
    // error, if there was one, came first and is kept.
    cairo->cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo->cairo_surface_status(surface);
    cairo->cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        failure = std::string("cairo cannot draw the sheet (") + cairo->cairo_status_to_string(status) + ")";
        return std::nullopt;
    }
    // Reached only on success; after an error the partly written bytes are dropped.
    return bytes;
}

}  // namespace numcross
