// The fixture portal's script: marks itself as loaded, the way the real portal logs its start.
window.fixtureLoaded = true;
console.log("Vellora App loaded - Ready!");
