// The fixture portal's script: marks itself as loaded, the way the real portal logs its start.
window.fixtureLoaded = true;
console.log("Vellora App loaded - Ready!");
console.error("fixture error line\n    at a stack frame");

// "#open-windows": asks for three new windows at start, before any test driver is attached (a driver that
// auto-attaches to new targets would hold the page while it waits for the popup).
if (location.hash === "#open-windows") {
  window.openResults = [
    window.open("https://news.example/story"),
    window.open("file:///etc/hostname"),
    window.open("/dashboard"),
  ].map((w) => (w === null ? "null" : "window"));
}
