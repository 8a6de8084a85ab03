package demo;

/** Greets people by name. */
public final class Greeter {
  private final String greeting;

  public Greeter(String greeting) {
    this.greeting = greeting;
  }

  // Appends the name and an exclamation mark.
  public String greet(String name) {
    return greeting + ", " + name + "!";
  }
}
