.pragma library

// The value sets the quick property editor offers, in the order shown.
var sets = [
    { name: "Yes / No", values: ["Yes", "No"] },
    { name: "True / False", values: ["True", "False"] },
    { name: "1 - 10", values: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"] },
    { name: "(Strongly) Agree - (Strongly) Disagree",
      values: ["Strongly Agree", "Agree", "Not Sure", "Disagree", "Strongly Disagree"] }
]
