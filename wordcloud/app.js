// The word-cloud page: counts the words of the chosen sources from data.js and draws the
// most frequent ones on the canvas.
(function () {
    'use strict';

    function isStopped(stopList, lowerWord) {
        for (var i = 0; i < stopList.length; ++i) {
            if (stopList[i].word === lowerWord && stopList[i].stop)
                return true;
        }
        return false;
    }

    function wordsOf(sourceId) {
        for (var i = 0; i < wordCountBySource.length; ++i) {
            if (wordCountBySource[i].sourceId === sourceId)
                return wordCountBySource[i].wordCount;
        }
        return [];
    }

    // Counts by lower-cased word over the sources, most frequent first.
    function countWords(sourceList, include) {
        var counts = {};
        var order = [];
        sourceList.forEach(function (source) {
            wordsOf(source.sourceId).forEach(function (entry) {
                var word = String(entry.word).toLowerCase();
                if (Object.prototype.hasOwnProperty.call(counts, word)) {
                    counts[word] += entry.count;
                } else if (include(word)) {
                    counts[word] = entry.count;
                    order.push(word);
                }
            });
        });
        var pairs = order.map(function (word) { return [word, counts[word]]; });
        // Array sorting is stable, so equal counts keep the order of first appearance.
        pairs.sort(function (a, b) { return b[1] - a[1]; });
        return pairs;
    }

    // Size factor of the "Word size" slider: up to 50 it shrinks the words, above it grows them.
    function weightFactor(weight) {
        weight = Number(weight);
        return weight <= 50 ? weight / 50 : weight - 50;
    }

    function initialWeight(list) {
        var top = list.length ? list[0][1] : 0;
        return top < 50 ? 60 : top < 100 ? 40 : top < 200 ? 20 : 10;
    }

    var cloudFont = 'Lato, serif';
    // Longest wait for the page and its fonts before the first drawing goes ahead anyway.
    var readyLimitMs = 10000;

    // Resolves once the page has loaded everything and the cloud's font is ready to draw
    // with. Drawn earlier, the words are measured and painted in a fallback font while the
    // embedded one is still loading, and the same sources and settings give another cloud
    // as soon as it has come. A page without the font, or a browser that cannot tell, draws
    // when the limit is reached.
    function pageReady() {
        var loaded = new Promise(function (resolve) {
            if (document.readyState === 'complete')
                resolve();
            else
                window.addEventListener('load', function () { resolve(); });
        });
        var fonts = loaded.then(function () {
            if (!document.fonts || !document.fonts.load)
                return null;
            return Promise.all([document.fonts.load('16px ' + cloudFont), document.fonts.ready]);
        });
        var limit = new Promise(function (resolve) { window.setTimeout(resolve, readyLimitMs); });
        return Promise.race([fonts, limit]).catch(function () { return null; });
    }

    var app = angular.module('app', []);

    app.controller('AppController', ['$scope', '$timeout', function ($scope, $timeout) {
        $scope.s = $scope;
        $scope.sources = sources.map(function (source) { return angular.extend({showWords: true}, source); });
        $scope.wordCloudTimestamp = wordCloudTimestamp;
        $scope.wordCloudAuthor = wordCloudAuthor;
        $scope.wordCloudFile = wordCloudFile;
        $scope.words = wordCountBySource;
        $scope.stopWords = [];
        stopWords.forEach(function (word) {
            $scope.stopWords.push({word: word.toLowerCase(), stop: true});
        });
        $scope.includeStop = true;
        $scope.selectAll = true;
        $scope.newStopWord = '';
        $scope.rotate = false;
        $scope.minSize = 1;
        $scope.shape = 'circle';
        $scope.shapes = [
            {label: 'Circle', value: 'circle'},
            {label: 'Diamond', value: 'diamond'},
            {label: 'Star', value: 'star'},
            {label: 'Triangle forward', value: 'triangle-forward'},
            {label: 'Triangle up-right', value: 'triangle'}
        ];

        $scope.buildWordList = function () {
            return countWords($scope.sources.filter(function (s) { return s.showWords; }), function (word) {
                return !isStopped($scope.stopWords, word);
            });
        };
        $scope.rebuildProjectWords = function () {
            $scope.allWord = countWords($scope.sources, function (word) {
                return $scope.includeStop || !isStopped($scope.stopWords, word);
            });
        };

        $scope.draw = function () {
            $scope.wordlist = $scope.buildWordList();
            var canvas = document.getElementById('canvas');
            if (!$scope.wordlist.length) {
                // Nothing to draw: an empty, white canvas.
                var context = canvas.getContext('2d');
                context.fillStyle = '#ffffff';
                context.fillRect(0, 0, canvas.width, canvas.height);
                return;
            }
            var factor = weightFactor($scope.weight);
            var largest = $scope.wordlist[0][1];
            // No word is drawn larger than the canvas can hold: the cloud would fail on it.
            // The threshold stays a share of the largest word as drawn.
            var largestFont = Math.min(factor * largest, canvas.height / 4);
            WordCloud(canvas, {
                list: $scope.wordlist,
                gridSize: 16,
                fontFamily: cloudFont,
                rotateRatio: 0.5,
                rotationSteps: $scope.rotate ? 8 : 2,
                backgroundColor: '#ffffff',
                color: 'random-dark',
                shape: $scope.shape,
                weightFactor: function (count) { return Math.min(count * factor, largestFont); },
                minSize: $scope.minSize / 100 * largestFont
            });
        };
        $scope.redraw = function () { $scope.draw(); };

        $scope.addStopWord = function () {
            var word = String($scope.newStopWord || '').toLowerCase();
            if (!word)
                return;
            var existing = $scope.stopWords.filter(function (entry) { return entry.word === word; });
            if (existing.length) {
                existing.forEach(function (entry) { entry.stop = true; });
            } else {
                $scope.stopWords.push({word: word, stop: true});
                $scope.stopWords.sort(function (a, b) { return a.word < b.word ? -1 : a.word > b.word ? 1 : 0; });
            }
            $scope.newStopWord = '';
            $scope.redraw();
        };
        $scope.selectAllStopWords = function () {
            $scope.stopWords.forEach(function (entry) { entry.stop = $scope.selectAll; });
            $scope.redraw();
        };

        $scope.wordlist = $scope.buildWordList();
        $scope.rebuildProjectWords();
        $scope.weight = initialWeight($scope.wordlist);
        // The first drawing waits for the page and its font; a change the user made before
        // then has drawn already, with the same lists.
        pageReady().then(function () { $timeout(function () { $scope.draw(); }); });

        window.velkaroWordCloudScope = $scope;
    }]);
}());
