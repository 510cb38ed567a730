// custom_type: plans thumbnails of pictures. It declares options of two types of its own:
// `resolution`, read with its operator>> ("640x480"), and `fit`, which has its own validate
// overload, found by argument-dependent lookup because it is declared next to the type.
//
//     custom_type photo.jpg --size 64x64 256x256
//     custom_type --fit crop -q 60 photo.jpg scan.png
#include <quill/argot.hpp>

#include <any>
#include <iostream>
#include <string>
#include <vector>

namespace po = quill::argot;

namespace thumbs {

// [readme:custom-resolution]
struct resolution {
    int width = 0;
    int height = 0;
};

// operator>>: WIDTHxHEIGHT, both positive. The library also requires that the whole text is read.
std::istream& operator>>(std::istream& in, resolution& r) {
    char x = 0;
    if (in >> r.width >> x >> r.height && (x != 'x' || r.width <= 0 || r.height <= 0)) {
        in.setstate(std::ios::failbit);
    }
    return in;
}
// [/readme:custom-resolution]

std::ostream& operator<<(std::ostream& out, const resolution& r) {
    return out << r.width << "x" << r.height;
}

// [readme:custom-fit]
enum class fit { crop, pad, stretch };

// validate: turns the one token of an occurrence of a `fit` option into a value.
void validate(std::any& value, const std::vector<std::string>& tokens, fit*, int) {
    po::validators::check_first_occurrence(value);  // a second --fit is an error
    const std::string& word = po::validators::get_single_string(tokens);
    if (word == "crop") {
        value = fit::crop;
    } else if (word == "pad") {
        value = fit::pad;
    } else if (word == "stretch") {
        value = fit::stretch;
    } else {
        throw po::invalid_option_value(word);
    }
}
// [/readme:custom-fit]

const char* name(fit f) {
    return f == fit::crop ? "crop" : f == fit::pad ? "pad" : "stretch";
}

}  // namespace thumbs

// [readme:custom-notifier]
// A notifier sees the final value; its errors name the option themselves.
void check_quality(int quality) {
    if (quality < 1 || quality > 100) {
        po::validation_error e("must be from 1 to 100, not " + std::to_string(quality));
        e.set_option_name("quality");
        throw e;
    }
}
// [/readme:custom-notifier]

int main(int argc, char* argv[]) {
    std::vector<thumbs::resolution> sizes;
    thumbs::fit fit_mode = thumbs::fit::pad;
    int quality = 0;
    std::vector<std::string> pictures;

    // clang-format off
    // [readme:custom-declare]
    po::options_description desc("Options");
    desc.add_options()
        ("size,s", po::value<std::vector<thumbs::resolution>>(&sizes)
             ->multitoken()->default_value({{128, 128}}, "128x128"),
         "the sizes to make, as WIDTHxHEIGHT; takes every word after it")
        ("fit", po::value<thumbs::fit>(&fit_mode)->default_value(fit_mode, "pad"),
         "crop, pad or stretch pictures of another shape")
        ("quality,q", po::value<int>(&quality)->default_value(85)
             ->notifier(check_quality), "JPEG quality, from 1 to 100")
        ("picture", po::value<std::vector<std::string>>(&pictures), "a picture");
    // [/readme:custom-declare]
    // clang-format on

    po::positional_options_description positional;
    positional.add("picture", -1);

    try {
        po::variables_map vm;
        po::store(po::command_line_parser(argc, argv).options(desc).positional(positional).run(),
                  vm);
        po::notify(vm);
    } catch (const po::error& e) {
        std::cerr << "custom_type: " << po::describe(e) << "\n";
        return po::exit_status(e);
    }

    for (const std::string& picture : pictures) {
        std::cout << picture << ":";
        for (const thumbs::resolution& size : sizes) {
            std::cout << " " << size;
        }
        std::cout << ", fit " << name(fit_mode) << ", quality " << quality << "\n";
    }
    return 0;
}
