// The report page: reads the globals of data.js, groups and completes them, and renders
// the report with the options the user picks. Project text is never trusted as markup:
// quotes are escaped whole and only their bold, italic and underline tags come back.
(function () {
    'use strict';

    var colorsArray = ['#0069b7', '#b1c901', '#424242', '#ff9c00', '#00c3b7', '#3fc00d', '#e60081', '#a2a2a2',
        '#ab016c', '#1abee3', '#b68407', '#e541b4', '#b115be', '#133b5e', '#c00000', '#987677', '#5c9805',
        '#db0000', '#705655', '#f8d300', '#60507f', '#a3b9c7', '#c9bdb1', '#922635', '#016f94'];

    function escapeHtml(text) {
        return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
            .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
    }

    // The stored quote as markup: everything escaped, then the format tags restored, each
    // closed where the sanitizer of bound markup would close it (an end tag closes the
    // tags opened after its own, one without an opening is dropped, the rest close at the
    // end), so that markup written straight into the page equals the bound one. A quote
    // of a text stored as plain text has no format tags: its "<i>" is text.
    function quoteHtml(text, plainText) {
        if (text === undefined || text === null)
            return '';
        if (plainText)
            return escapeHtml(text);
        var open = [];
        function closing(tags) {
            return tags.reverse().map(function (tag) { return '</' + tag + '>'; }).join('');
        }
        var html = escapeHtml(text).replace(/&lt;(\/?)([biu])&gt;/g, function (all, end, tag) {
            if (!end) {
                open.push(tag);
                return '<' + tag + '>';
            }
            var at = open.lastIndexOf(tag);
            return at < 0 ? '' : closing(open.splice(at));
        });
        return html + closing(open);
    }

    // A look-up of the list's elements by one of their keys, made once: the quotes of a large
    // project are many thousands, and each finds its source and zelbi.
    function indexBy(list, key) {
        var index = Object.create(null);
        for (var i = list.length - 1; i >= 0; --i)
            index[list[i][key]] = list[i];
        return function (id) { return index[id]; };
    }

    function contains(list, value) {
        return (list || []).indexOf(value) >= 0;
    }

    function loadZelbis(all) {
        var loaded = [];
        function childrenOf(id) {
            return all.filter(function (z) { return z.parentZelbiId === id; });
        }
        var groupOf = indexBy(textSortedByCode, 'zelbiId');
        function quotesCount(zelbiId) {
            var group = groupOf(zelbiId);
            return group ? group.quotes.length : 0;
        }
        function make(zelbi, level, parent, grandparent) {
            var object = angular.extend({}, zelbi);
            var titles = [grandparent, parent, zelbi].filter(function (z) { return z; })
                .map(function (z) { return z.title; });
            object.level = level;
            object.parentTitle = parent ? parent.title : '';
            object.grandparentTitle = grandparent ? grandparent.title : '';
            object.hierarchy_title = titles.join('::__::');
            object.quotesCount = quotesCount(zelbi.zelbiId);
            object.hasHierarchy = level === 0 && contains(zelbisWithHierarchy, zelbi.zelbiId);
            object.hasOverlaps = contains(zelbisWithOverlaps, zelbi.zelbiId);
            object.hierarchy_view = true;
            object.overlap_view = true;
            loaded.push(object);
        }
        childrenOf(-1).forEach(function (top) {
            make(top, 0);
            childrenOf(top.zelbiId).forEach(function (child) {
                make(child, 1, top);
                childrenOf(child.zelbiId).forEach(function (grandchild) {
                    make(grandchild, 2, child, top);
                });
            });
        });
        return loaded;
    }

    function loadSources(list) {
        return list.map(function (source, index) {
            var object = angular.extend({}, source);
            object.__index = index;
            object.__metadata = {};
            object.__metadata_multi = {};
            var rows = source.metadata || [];
            rows.forEach(function (row) {
                var key = String(row.keyId);
                if (!(key in object.__metadata))
                    object.__metadata[key] = row.value;
            });
            rows.slice().reverse().forEach(function (row) {
                var key = String(row.keyId);
                object.__metadata_multi[key] = key in object.__metadata_multi
                    ? object.__metadata_multi[key] + ', ' + row.value : String(row.value);
            });
            return object;
        });
    }

    var app = angular.module('app', ['ngSanitize']);

    app.filter('yn', function () {
        return function (value) { return value ? '[YES]' : '[NO]'; };
    });
    app.filter('levelAbbr', function () {
        return function (level) { return level === 0 ? '[P]' : level === 1 ? '[C]' : '[GC]'; };
    });
    app.filter('disabledClass', function () {
        return function (value) { return value ? 'disabled' : 'enabled'; };
    });
    app.filter('defaultString', function () {
        return function (value, fallback) {
            var empty = value === undefined || value === null || value === '' || (angular.isArray(value) && !value.length);
            return empty ? fallback : value;
        };
    });
    // The chain of titles from the top level down to the zelbi, for the levels it has.
    app.filter('hierarchy', function () {
        return function (zelbi) {
            if (!zelbi)
                return '';
            var titles = [zelbi.grandparentTitle, zelbi.parentTitle, zelbi.title]
                .filter(function (title) { return title; })
                .map(function (title) { return '"' + title + '"'; });
            return titles.length ? '[' + titles.join(' \u2192 ') + ']' : '';
        };
    });
    app.filter('quoteHtml', function () {
        return quoteHtml;
    });

    // ---- The quote and memo sections -----------------------------------------------------
    // A large project has tens of thousands of quotes: bound through repeated templates they
    // took the page most of a minute to start (a scope, its watchers and a sanitizer pass per
    // quote, each checked at every digest). These sections are written as markup instead, in
    // one piece, and written again when an option they show changes. The markup is what the
    // bound templates made, value for value.

    // A value as the page's bindings show it: undefined and null as nothing.
    function shown(value) {
        return value === undefined || value === null ? '' : String(value);
    }
    function text(value) {
        return escapeHtml(shown(value));
    }
    // A member of a value that may be missing, as a binding reads it.
    function member(object, key) {
        return object === undefined || object === null ? undefined : object[key];
    }
    // "+" as bindings compute it: an undefined operand is left out.
    function plus() {
        var result;
        for (var i = 0; i < arguments.length; ++i) {
            var value = arguments[i];
            if (value !== undefined)
                result = result === undefined ? value : result + value;
        }
        return result;
    }
    // A style attribute from a map of properties; a value that could leave its declaration
    // (only a broken colour would) is left out, as the style object drops what it cannot parse.
    function styleAttribute(styles) {
        var declarations = [];
        angular.forEach(styles, function (value, name) {
            if (value === undefined || value === null || value !== value)
                return;
            value = String(value);
            if (/^[#\w\s(),.%\/+-]*$/.test(value))
                declarations.push(name + ': ' + value);
        });
        return declarations.length ? ' style="' + escapeHtml(declarations.join('; ')) + '"' : '';
    }
    function element(tag, className, content) {
        return '<' + tag + (className ? ' class="' + className + '"' : '') + '>' + content + '</' + tag + '>';
    }

    function sectionWriter(scope, $filter) {
        var orderBy = $filter('orderBy');
        var date = $filter('date');
        var hierarchy = $filter('hierarchy');
        var defaultString = $filter('defaultString');
        var dateFormat = 'MMM d, y h:mm:ss a';

        function quoteBlock(quote, zelbi, withTheme) {
            var footer = [];
            if (withTheme && scope.show_theme_description) {
                footer.push(element('div', 'quote-theme', text('Theme: ' + (member(zelbi, 'title') || '') + ' ['
                    + defaultString(member(zelbi, 'description'), 'NO DESCRIPTION') + ']')));
            }
            footer.push(element('div', 'quote-source', text('Source: ' + (member(quote.source, 'title') || ''))));
            if (scope.include_metadata_in_quotes && scope.selectedKeys().length > 0)
                footer.push(element('div', 'quote-properties', text(scope.quoteProperties(quote.source))));
            if (scope.show_coded_by) {
                footer.push(element('div', 'quote-coded-by', text(plus('Coded by: ', quote.author, ' on ',
                    date(quote.timestamp, dateFormat)))));
            }
            if (scope.show_coverage) {
                footer.push(element('div', 'quote-coverage', text(plus('Coverage: ', quote.source_percentage,
                    '% (source); ', quote.global_percentage, '% (global).'))));
            }
            if (scope.show_highlight_id)
                footer.push(element('div', 'quote-id', text(plus('Highlight ID: #', quote.highlightId))));
            return '<div><blockquote class="quote quote-style-' + text(scope.highlight_style) + '"'
                + styleAttribute(scope.quoteStyle(zelbi)) + '><p class="quote-text"'
                + styleAttribute(scope.quoteTextStyle(zelbi)) + '>' + quoteHtml(quote.answer, quote.plainText) + '</p>'
                + element('footer', '', footer.join('')) + '</blockquote></div>';
        }

        function groups(list, write) {
            return list.map(write).join('');
        }

        return {
            code: function () {
                return element('h2', '', 'Text Sorted by Theme') + groups(orderBy(scope.textSortedByCode,
                    scope.codeGroupOrder()), function (group) {
                    var zelbi = group.zelbi;
                    var quotes = orderBy(group.quotes, scope.quoteOrder(scope.text_by_code__quote_sort_by));
                    return '<div class="quote-group"' + styleAttribute({'margin-left': (member(zelbi, 'level') * 1.8) + 'em'})
                        + '><h3>' + element('span', '', text(member(zelbi, 'title'))) + ' '
                        + element('small', 'hierarchy', text(hierarchy(zelbi))) + '</h3>'
                        + (scope.show_coverage ? element('p', 'coverage', text(plus('Coverage: ', group.global_percentage,
                            '% of all sources; ', group.quotes_count, ' quote(s).'))) : '')
                        + groups(quotes, function (quote) { return quoteBlock(quote, zelbi, false); }) + '</div>';
                });
            },
            source: function () {
                return element('h2', '', 'Text Sorted by Source') + groups(orderBy(scope.textSortedBySource,
                    scope.sourceGroupOrder, scope.text_by_source__descending), function (group) {
                    return '<div class="quote-group">' + element('h3', '', text(member(group.source, 'title')))
                        + groups(group.quotes, function (quote) { return quoteBlock(quote, quote.zelbi, true); }) + '</div>';
                });
            },
            question: function () {
                return element('h2', '', 'Text Sorted by Question') + groups(scope.textSortedByQuestion, function (group) {
                    var quotes = orderBy(group.quotes, scope.quoteOrder(scope.text_by_question__quote_sort_by),
                        scope.text_by_question__descending);
                    return '<div class="quote-group">' + element('h3', '', text(group.question))
                        + groups(quotes, function (quote) { return quoteBlock(quote, quote.zelbi, false); }) + '</div>';
                });
            },
            memos: function () {
                return element('h2', '', 'Memos Sorted by Source') + groups(orderBy(scope.memosSortedBySource,
                    scope.sourceGroupOrder, scope.text_by_source__descending), function (group) {
                    return '<div class="memo-group">' + element('h3', '', text(member(group.source, 'title')))
                        + '<table class="table table-condensed table-bordered"><thead><tr><th>Memo ID</th><th>Memo</th>'
                        + '<th>Quote</th><th>Author</th><th>Date</th></tr></thead><tbody>'
                        + groups(group.memos, function (memo) {
                            return '<tr>' + element('td', '', text(memo.memoId)) + element('td', 'memo-text', text(memo.memo))
                                + element('td', 'quote-text', quoteHtml(memo.answer, memo.plainText))
                                + element('td', '', text(memo.author)) + element('td', '', text(date(memo.timestamp, dateFormat)))
                                + '</tr>';
                        }) + '</tbody></table></div>';
                });
            }
        };
    }

    // The options a written section shows, as one value: the section is written again when it changes.
    function sectionOptions(scope) {
        return JSON.stringify([scope.highlight_style, scope.show_theme_description, scope.show_coded_by,
            scope.show_coverage, scope.show_highlight_id, scope.include_metadata_in_quotes,
            scope.selectedKeys().map(function (key) { return key.keyId; }), scope.text_by_code__code_sort_by,
            scope.text_by_code__quote_sort_by, scope.text_by_source__sort_by, scope.text_by_source__descending,
            scope.text_by_question__quote_sort_by, scope.text_by_question__descending]);
    }

    app.directive('writtenSection', ['$filter', function ($filter) {
        return {
            restrict: 'A',
            link: function (scope, element, attributes) {
                var write = sectionWriter(scope, $filter)[attributes.writtenSection];
                scope.$watch(function () { return sectionOptions(scope); }, function () {
                    element[0].innerHTML = write();
                });
            }
        };
    }]);

    app.controller('AppController', ['$scope', function ($scope) {
        // Options bound from inside child scopes write through this reference.
        $scope.s = $scope;

        metadataKeys.forEach(function (key) { key.include_in_quote = false; });
        $scope.zelbis = loadZelbis(zelbis);
        $scope.sources = loadSources(sources);
        var zelbiOf = indexBy($scope.zelbis, 'zelbiId');
        var sourceOf = indexBy($scope.sources, 'sourceId');

        highlightsCoverageByZelbiAndAuthor.forEach(function (element) {
            element.zelbi = zelbiOf(element.zelbiId);
        });
        textSortedByCode.forEach(function (group) {
            group.quotes_count = group.quotes.length;
            group.global_percentage = 0;
            group.source_percentage = 0;
            group.quotes.forEach(function (quote, index) {
                quote.__index = index;
                quote.source = sourceOf(quote.sourceId);
                group.global_percentage += quote.global_percentage;
                group.source_percentage += quote.source_percentage;
            });
        });
        textSortedBySource.forEach(function (group, index) {
            group.__index = index;
            group.source = sourceOf(group.sourceId);
            group.quotes.forEach(function (quote) {
                quote.source = group.source;
                quote.zelbi = zelbiOf(quote.zelbiId);
            });
        });
        textSortedByQuestion.forEach(function (group) {
            group.quotes.forEach(function (quote, index) {
                quote.__index = index;
                quote.source = sourceOf(quote.sourceId);
                quote.zelbi = zelbiOf(quote.zelbiId);
            });
        });
        memosSortedBySource.forEach(function (group, index) {
            group.__index = index;
            group.source = sourceOf(group.sourceId);
        });
        [highlightsCoverageByZelbi, textSortedByCode, textSortedByCodeSummary].forEach(function (list) {
            list.forEach(function (element) { element.zelbi = zelbiOf(element.zelbiId); });
        });

        angular.extend($scope, {
            textSortedByCode: textSortedByCode,
            textSortedBySource: textSortedBySource,
            textSortedByQuestion: textSortedByQuestion,
            textSortedByCodeSummary: textSortedByCodeSummary,
            memosSortedBySource: memosSortedBySource,
            criteria: criteria,
            metadataKeys: metadataKeys,
            highlightsCoverageByAuthor: highlightsCoverageByAuthor,
            highlightsCoverageByZelbi: highlightsCoverageByZelbi,
            highlightsCoverageByZelbiAndAuthor: highlightsCoverageByZelbiAndAuthor,
            questions: questions,
            reportTimestamp: reportTimestamp,
            reportAuthor: reportAuthor,
            reportFile: reportFile,
            overlaps: !!generateOverlapViews,
            hierarchy: !!generateHierarchyViews,
            multiple_questions: questions.length > 1,
            show_report_info: true,
            show_sources_summary: true,
            show_zelbis_summary: true,
            show_metadata_summary: true,
            show_canvas_views: true,
            show_memos_by_source: true,
            show_text_by_code: true,
            show_authors_summary: false,
            show_hierarchy_views: false,
            show_overlap_views: false,
            show_canvas_view_numbers: true,
            show_hierarchy_view_numbers: true,
            show_overlap_view_numbers: true,
            show_canvas_view: {primary: true, by_title_asc: false, by_title_desc: false, by_time_asc: false,
                by_time_desc: false},
            show_theme_description: false,
            show_coded_by: false,
            show_coverage: false,
            show_highlight_id: false,
            include_metadata_in_quotes: false,
            highlight_style: 1,
            text_by_code__code_sort_by: '',
            colorsArray: colorsArray
        });
        $scope.totalCodes = textSortedByCode.reduce(function (sum, group) { return sum + group.quotes.length; }, 0);

        $scope.canvasViews = [
            {key: 'primary', file: 'main_canvas_default', title: 'Zelbis Canvas - Primary', option: 'Primary Canvas'},
            {key: 'by_title_asc', file: 'main_canvas_alpha_asc', title: 'Zelbis Canvas - By Title (Ascending)',
                option: 'By Title - Ascending'},
            {key: 'by_title_desc', file: 'main_canvas_alpha_desc', title: 'Zelbis Canvas - By Title (Descending)',
                option: 'By Title - Descending'},
            {key: 'by_time_asc', file: 'main_canvas_time_asc', title: 'Zelbis Canvas - By Time (Ascending)',
                option: 'By Time - Ascending'},
            {key: 'by_time_desc', file: 'main_canvas_time_desc', title: 'Zelbis Canvas - By Time (Descending)',
                option: 'By Time - Descending'}
        ];
        $scope.highlightStyles = [
            {value: 1, label: 'Coloured stripe beside quote'},
            {value: 2, label: 'Highlight quoted text'},
            {value: 3, label: 'Colour quoted text'}
        ];
        $scope.codeOrders = [
            {value: '', label: 'Default'},
            {value: 'title', label: 'Zelbi Title'},
            {value: 'coverage', label: 'Coverage'},
            {value: 'count', label: 'Quotes Count'}
        ];
        // "Position in Source" keeps the data order, which already follows the text.
        $scope.quoteOrders = [
            {value: '', label: 'Default'},
            {value: 'source', label: 'Source Title'},
            {value: 'position', label: 'Position in Source'},
            {value: 'time', label: 'Date and Time'}
        ];
        $scope.sourceOrders = [{value: '', label: 'Default - No Sort'}].concat(metadataKeys.map(function (key) {
            return {value: String(key.keyId), label: key.key};
        }));

        // The bars of the authors and properties summaries: segments of the whole, one small bar per row.
        function authorRows(entries, segmentKey) {
            return entries.map(function (e) {
                return {segment: e[segmentKey], bar: e.coverage, label: e.author, count: e.count};
            });
        }
        $scope.authorBlocks = [{title: 'Coding Coverage', rows: authorRows(highlightsCoverageByAuthor, 'share')}]
            .concat(highlightsCoverageByZelbiAndAuthor.map(function (element) {
                return {title: element.zelbi ? element.zelbi.title : '', rows: authorRows(element.authors, 'coverage')};
            }));
        $scope.propertyBlocks = metadataKeys.map(function (key) {
            return {title: key.key, rows: (key.metadataOverview || []).map(function (row) {
                return {segment: row.keyFactor * 100, bar: row.valueFactor * 100, label: row.value};
            })};
        });

        $scope.getColor = function (i) { return colorsArray[i % colorsArray.length]; };

        $scope.codeGroupOrder = function () {
            switch ($scope.text_by_code__code_sort_by) {
            case 'title': return function (group) { return group.zelbi ? group.zelbi.hierarchy_title : ''; };
            case 'coverage': return '-global_percentage';
            case 'count': return '-quotes_count';
            default: return '';
            }
        };
        $scope.quoteOrder = function (order) {
            switch (order) {
            case 'source': return [function (quote) { return quote.source ? quote.source.title : ''; }, '__index'];
            case 'time': return ['timestamp', '__index'];
            default: return '__index';
            }
        };
        $scope.sourceGroupOrder = function (group) {
            var key = $scope.text_by_source__sort_by;
            if (!key)
                return group.source ? group.source.__index : group.__index;
            var value = group.source ? group.source.__metadata[key] : undefined;
            return value === undefined ? '' : value;
        };

        $scope.hierarchyShown = function (zelbi) { return zelbi.hierarchy_view && zelbi.hasHierarchy; };
        $scope.overlapShown = function (zelbi) { return zelbi.overlap_view && zelbi.hasOverlaps; };
        $scope.allViewsSelected = function (flag, enabled) {
            return $scope.zelbis.every(function (zelbi) { return !zelbi[enabled] || zelbi[flag]; });
        };
        $scope.selectAllViews = function (flag, value) {
            $scope.zelbis.forEach(function (zelbi) { zelbi[flag] = value; });
        };
        $scope.selectedKeys = function () {
            return metadataKeys.filter(function (key) { return key.include_in_quote; });
        };
        $scope.allKeysSelected = function () { return metadataKeys.every(function (key) { return key.include_in_quote; }); };
        $scope.selectAllKeys = function (value) { metadataKeys.forEach(function (key) { key.include_in_quote = value; }); };
        $scope.anyTextSection = function () {
            return !!($scope.show_text_by_code || $scope.show_text_by_source || $scope.show_text_by_question);
        };
        $scope.quoteProperties = function (source) {
            return $scope.selectedKeys().map(function (key) {
                var value = source && source.__metadata_multi[String(key.keyId)];
                return key.key + ': ' + (value === undefined ? '-- No Value --' : value);
            }).join('; ');
        };
        $scope.quoteStyle = function (zelbi) {
            var color = zelbi ? zelbi.color : '#cccccc';
            if ($scope.highlight_style === 1)
                return {'border-left-color': color};
            if ($scope.highlight_style === 2)
                return {'border-left-color': color, 'background-color': color};
            return {};
        };
        $scope.quoteTextStyle = function (zelbi) {
            if ($scope.highlight_style === 2)
                return {'color': zelbi ? zelbi.textColor : '#000000'};
            if ($scope.highlight_style === 3)
                return {'color': zelbi ? zelbi.color : '#2c3e50'};
            return {'color': '#2c3e50'};
        };

        window.velkaroReportScope = $scope;
    }]);

    // ---- Word document ------------------------------------------------------------------

    function dataUrlBytes(url) {
        var binary = atob(url.substring(url.indexOf(',') + 1));
        var bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; ++i)
            bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    // A picture of the page as PNG bytes with its size, or null when it cannot be read.
    function pictureOf(element) {
        if (!element || !element.naturalWidth)
            return null;
        try {
            var canvas = document.createElement('canvas');
            canvas.width = element.width || element.naturalWidth;
            canvas.height = element.height || element.naturalHeight;
            canvas.getContext('2d').drawImage(element, 0, 0, canvas.width, canvas.height);
            return {bytes: dataUrlBytes(canvas.toDataURL('image/png')), width: canvas.width, height: canvas.height};
        } catch (e) {
            return null;
        }
    }

    function fullDate(value) {
        return new Date(value).toString();
    }

    window.generateDocx = function () {
        var d = window.DocxBundle.docx;
        var saveAs = window.DocxBundle.filesaver.saveAs;
        var scope = window.velkaroReportScope;
        var children = [];
        var full = {size: 100, type: d.WidthType.PERCENTAGE};
        var noBorder = {style: d.BorderStyle.NONE, size: 0, color: 'FFFFFF'};
        var noBorders = {top: noBorder, bottom: noBorder, left: noBorder, right: noBorder};

        function text(value) { return value === undefined || value === null ? '' : String(value); }
        function paragraph(value, style, options) {
            return new d.Paragraph(angular.extend({style: style, children: [new d.TextRun(text(value))]}, options || {}));
        }
        function empty() { children.push(new d.Paragraph({children: []})); }
        function heading1(value) { children.push(paragraph(value, 'heading1')); }
        function heading2(value) { children.push(paragraph(value, 'heading2')); }
        function fill(color) { return {fill: text(color).replace('#', ''), type: d.ShadingType.CLEAR, color: 'auto'}; }
        function cell(value, style, options) {
            return new d.TableCell(angular.extend({children: [paragraph(value, style, {alignment: d.AlignmentType.CENTER})]},
                options || {}));
        }
        function table(header, rows) {
            var tableRows = [new d.TableRow({children: header.map(function (h) { return cell(h, 'tableHeading'); })})];
            rows.forEach(function (row) {
                tableRows.push(new d.TableRow({children: row.map(function (value) {
                    return value instanceof d.TableCell ? value : cell(value);
                })}));
            });
            return new d.Table({width: full, rows: tableRows});
        }

        // Runs of a stored quote: its tags switch bold, italic and underline; line feeds break
        // lines. A quote of a plain text has no tags.
        function quoteRuns(value, plainText) {
            var parts = text(value).split(plainText ? /(\r|\n)/ : /(<\/?[biu]>|\r|\n)/);
            var runs = [];
            var flags = {b: false, i: false, u: false};
            var breaks = 0;
            parts.forEach(function (part, index) {
                var tag = /^<(\/?)([biu])>$/.exec(part);
                if (tag) {
                    flags[tag[2]] = !tag[1];
                } else if (part === '\n') {
                    ++breaks;
                } else if (part === '\r' || part === '') {
                    return;
                } else {
                    var options = {text: part, bold: flags.b, italics: flags.i, break: index === 0 ? 0 : breaks};
                    if (flags.u)
                        options.underline = {};
                    runs.push(new d.TextRun(options));
                    breaks = 0;
                }
            });
            return runs;
        }
        function quoteTable(quote, color, caption, title) {
            return new d.Table({width: full, borders: {top: noBorder, bottom: noBorder, left: noBorder, right: noBorder,
                insideHorizontal: noBorder, insideVertical: noBorder}, rows: [
                new d.TableRow({children: [
                    new d.TableCell({rowSpan: 2, width: {size: 5, type: d.WidthType.PERCENTAGE}, shading: fill(color),
                        borders: noBorders, children: [new d.Paragraph({children: []})]}),
                    new d.TableCell({borders: noBorders, children: [new d.Paragraph({style: 'quote',
                        alignment: d.AlignmentType.LEFT, children: quoteRuns(quote.answer, quote.plainText)})]})
                ]}),
                new d.TableRow({children: [
                    new d.TableCell({borders: noBorders, children: [new d.Paragraph({style: 'quote',
                        alignment: d.AlignmentType.RIGHT,
                        children: [new d.TextRun(caption), new d.TextRun({text: text(title), italics: true})]})]})
                ]})
            ]});
        }

        var logo = pictureOf(document.getElementById('velkaro_logo'));
        if (logo) {
            children.push(new d.Paragraph({children: [new d.ImageRun({type: 'png', data: logo.bytes,
                transformation: {width: logo.width, height: logo.height}})]}));
        }
        empty();
        heading1('Velkaro Report');

        if (scope.show_report_info) {
            children.push(paragraph('This report was generated by ' + scope.reportAuthor + ' on '
                + fullDate(scope.reportTimestamp) + ' for the following file: ' + scope.reportFile + '.', 'normal'));
            empty();
        }
        if (scope.show_sources_summary) {
            heading1('Source Summary');
            children.push(table(['Title', 'Author', 'Date and Time', 'Length', 'Quotes #'],
                scope.sources.map(function (s) {
                    return [s.title, s.author, fullDate(s.timestamp * 1000), s.length, s.highlightsCount];
                })));
            empty();
        }
        if (scope.show_zelbis_summary) {
            heading1('Zelbis Summary');
            children.push(table(['Zelbi Title', 'Parent', 'Grandparent', 'Description', 'Author', 'Date', 'Total Codes'],
                scope.zelbis.map(function (z) {
                    return [z.title, z.parentTitle, z.grandparentTitle, z.description, z.author,
                        fullDate(z.timestamp * 1000), z.quotesCount];
                })));
            children.push(new d.Table({width: full, rows: [
                new d.TableRow({children: [cell('TOTAL NUMBER OF CODES', 'tableHeading'), cell(scope.totalCodes)]}),
                new d.TableRow({children: [cell('TOTAL NUMBER OF ZELBIS', 'tableHeading'), cell(scope.zelbis.length)]})
            ]}));
            empty();
        }
        if (scope.show_metadata_summary) {
            heading1('Properties Summary');
            scope.metadataKeys.forEach(function (key) {
                heading2(key.key);
                var rows = key.metadataOverview || [];
                if (rows.length) {
                    children.push(new d.Table({width: full, rows: [new d.TableRow({children: rows.map(function (row, i) {
                        return new d.TableCell({width: {size: Math.round(row.keyFactor * 10000) / 100,
                            type: d.WidthType.PERCENTAGE}, shading: fill(scope.getColor(i)),
                            children: [new d.Paragraph({children: []})]});
                    })})]}));
                }
                empty();
                rows.forEach(function (row, i) {
                    children.push(new d.Table({rows: [new d.TableRow({children: [
                        new d.TableCell({width: {size: row.valueFactor * 4000, type: d.WidthType.DXA},
                            shading: fill(scope.getColor(i)), children: [new d.Paragraph({children: []})]}),
                        new d.TableCell({width: {size: (1 - row.valueFactor) * 4000, type: d.WidthType.DXA},
                            children: [new d.Paragraph({children: []})]}),
                        new d.TableCell({borders: noBorders, children: [paragraph(
                            Math.round(row.valueFactor * 100) + '% ' + text(row.value), 'quote')]})
                    ]})]}));
                    empty();
                });
            });
        }
        if (scope.show_canvas_views) {
            scope.canvasViews.forEach(function (view) {
                if (!scope.show_canvas_view[view.key])
                    return;
                heading1(view.title);
                var picture = pictureOf(document.getElementById(view.file + (scope.show_canvas_view_numbers ? '_num' : '')));
                if (picture) {
                    children.push(new d.Paragraph({children: [new d.ImageRun({type: 'png', data: picture.bytes,
                        transformation: {width: picture.width, height: picture.height}})]}));
                }
            });
        }
        // A quote section: per group a heading and each quote beside its zelbi's colour.
        function quoteSection(title, groups, groupTitle, zelbiOf, caption, captionTitle) {
            heading1(title);
            groups.forEach(function (group) {
                heading2(groupTitle(group));
                group.quotes.forEach(function (quote) {
                    var zelbi = zelbiOf(group, quote);
                    children.push(quoteTable(quote, zelbi ? zelbi.color : '', caption, captionTitle(quote)));
                    empty();
                });
                empty();
            });
            empty();
        }
        function titleOf(object) { return object ? object.title : ''; }
        if (scope.show_text_by_code) {
            quoteSection('Text Sorted by Theme', scope.textSortedByCode, function (group) { return titleOf(group.zelbi); },
                function (group) { return group.zelbi; }, 'Source: ', function (quote) { return titleOf(quote.source); });
        }
        if (scope.show_text_by_source) {
            quoteSection('Text Sorted by Source', scope.textSortedBySource, function (group) { return titleOf(group.source); },
                function (group, quote) { return quote.zelbi; }, 'Zelbi: ', function (quote) { return titleOf(quote.zelbi); });
        }
        if (scope.show_memos_by_source) {
            heading1('Memos Sorted by Source');
            scope.memosSortedBySource.forEach(function (group) {
                heading2(group.source ? group.source.title : '');
                children.push(table(['Memo ID', 'Memo', 'Quote', 'Author', 'Date'], group.memos.map(function (memo) {
                    return [memo.memoId, memo.memo, new d.TableCell({children: [new d.Paragraph({
                        alignment: d.AlignmentType.CENTER, children: quoteRuns(memo.answer, memo.plainText)})]}),
                        memo.author, fullDate(memo.timestamp)];
                })));
                group.memos.forEach(empty);
                empty();
            });
            empty();
        }

        function style(id, name, size, extra) {
            return angular.extend({id: id, name: name, basedOn: 'Normal', next: 'Normal', quickFormat: true,
                run: {font: 'Lato', size: size, color: '000000'}}, extra || {});
        }
        var document_ = new d.Document({
            creator: 'Velkaro',
            title: 'Velkaro Report',
            styles: {paragraphStyles: [
                style('normal', 'Normal', 24),
                style('heading1', 'Heading 1', 40, {basedOn: 'Heading 1', next: 'Heading 1',
                    run: {font: 'Lato', size: 40, color: '446280'}, paragraph: {spacing: {before: 100, after: 200}}}),
                style('heading2', 'Heading 2', 32, {basedOn: 'Heading 2', next: 'Heading 2',
                    run: {font: 'Lato', size: 32, color: '446280'}, paragraph: {spacing: {before: 100, after: 100}}}),
                style('tableHeading', 'Table Heading', 26, {run: {font: 'Lato', size: 26, color: '000000', bold: true}}),
                style('quote', 'Quote', 24, {paragraph: {indent: {left: 100}}})
            ]},
            sections: [{children: children}]
        });
        return d.Packer.toBlob(document_).then(function (blob) {
            saveAs(blob, 'velkaro_report.docx');
            return true;
        });
    };
}());
