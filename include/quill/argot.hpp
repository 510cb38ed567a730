// argot: declare a program's options and read them from its command line, configuration
// files and environment. This header includes the whole interface.
#ifndef QUILL_ARGOT_HPP
#define QUILL_ARGOT_HPP

#include <quill/argot/cmdline.hpp>
#include <quill/argot/command.hpp>
#include <quill/argot/completion.hpp>
#include <quill/argot/convert.hpp>
#include <quill/argot/detail/cmdline.hpp>
#include <quill/argot/detail/config_file.hpp>
#include <quill/argot/environment_iterator.hpp>
#include <quill/argot/eof_iterator.hpp>
#include <quill/argot/errors.hpp>
#include <quill/argot/option.hpp>
#include <quill/argot/options_description.hpp>
#include <quill/argot/parsers.hpp>
#include <quill/argot/positional_options.hpp>
#include <quill/argot/utf8_codecvt_facet.hpp>
#include <quill/argot/value_semantic.hpp>
#include <quill/argot/variables_map.hpp>
#include <quill/argot/version.hpp>

#endif
