.pragma library

// The steps of the introduction: the overlay that marks a part of the main window, its
// heading and its description.
var steps = [
    { image: "slides/import.png", heading: "Add Sources",
      description: "Click here to add or import a text source,\nsuch as an interview or article." },
    { image: "slides/metadata.png", heading: "Source Properties",
      description: "Give your sources properties like age..." },
    { image: "slides/sources_list.png", heading: "Browse Sources",
      description: "See all the sources you have added.\n Remove a source by clicking (x)." },
    { image: "slides/add_zelbi.png", heading: "Add Zelbis",
      description: "Add topics or 'Zelbis' with this button.\nYou can even drag text directly on here to code it to a new Zelbi." },
    { image: "slides/zelbi.png", heading: "Zelbi options",
      description: "Right or long click to see options for any Zelbi.\nChange the color, merge or access insightful views." },
    { image: "slides/search.png", heading: "Search",
      description: "Search your text. A search panel with advanced search\noptions will slide out." },
    { image: "slides/query.png", heading: "Explore Data",
      description: "In the Query View you can explore and compare\nsub-sets of data and generate reports." },
    { image: "slides/report.png", heading: "Export your data",
      description: "Generate a report to share with others,\nor Word files of your coded transcripts and more." },
    { image: "slides/home.png", heading: "Return to Main View",
      description: "Wherever you are in the application, you can always\n return to the main view by clicking the home button." }
]
