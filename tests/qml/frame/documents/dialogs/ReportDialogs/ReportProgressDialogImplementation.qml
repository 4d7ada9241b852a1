import "../.."

ProbeDialog {}
